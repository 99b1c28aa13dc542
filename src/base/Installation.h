#pragma once
// Constants of this installation, shared by every subsystem.

namespace Installation {

inline constexpr char AppTitle[] = "InfoTLV05";
inline constexpr char VersionText[] = "Versión 4.01";
inline constexpr char PrintedVersionText[] = "Versión 4.00";
inline constexpr char MainCaption[] = "Sistema de Aportes Sindicales - TALVEN Versión 4.01";

// The federation's full name, three lines, for the printed forms. On the
// slips each line must end before the box at x 79 mm (Arial 10 bold), so
// the capitals name the federation by the words of its initials alone.
inline constexpr char FederationLine1Caps[] = "TRABAJADORES ASOCIADOS";
inline constexpr char FederationLine2Caps[] = "LIBRES DE LAS VENTAS Y";
inline constexpr char FederationLine3Caps[] = "ENTIDADES NACIONALES";
inline constexpr char FederationLine1[] = "Federación de Trabajadores Asociados";
inline constexpr char FederationLine2[] = "Libres de las Ventas y";
inline constexpr char FederationLine3[] = "Entidades Nacionales";

inline constexpr char ContributionsMailbox[] = "aportes@talven.org.ar";
inline constexpr char SoftwareMailbox[] = "sistemas@talven.org.ar";
inline constexpr char WebAddress[] = "www.talven.org.ar";

// Files of the application folder.
inline constexpr char DatabaseFile[] = "talven.fys";
inline constexpr char CompactionFile[] = "talvenX.mdb";
inline constexpr char BackupFolder[] = "BACKTLV";
inline constexpr char SmallCoverFile[] = "img640";
inline constexpr char LargeCoverFile[] = "img800";
inline constexpr char HelpIndexFile[] = "ayuda/index.html";

// Where an installed program's read-only files are, from its program file's
// folder (/usr/bin -> /usr/share/talven; a throw-away root works alike).
inline constexpr char InstalledFilesFolder[] = "../share/talven";

// Resources compiled into the program (our own drawings).
inline constexpr char LogoResource[] = ":/talven/logo.png";       // 66 x 73 px
inline constexpr char ScissorsResource[] = ":/talven/tijera.png"; // 69 x 45 px

} // namespace Installation
