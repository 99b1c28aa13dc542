/*
 * Checks e-mail addresses. hasForbiddenCharacters looks at each character for angle brackets,
 * whitespace, and control, format or separator categories; acceptEntered tests emptiness, a
 * missing '@' and forbidden characters in that order and warns on the first that fails.
 */
#include "send/MailAddress.h"

#include "base/UserDialogs.h"

namespace MailAddress {

bool hasForbiddenCharacters(const QString& address)
{
    for (const QChar c : address) {
        if (c == u'<' || c == u'>' || c.isSpace())
            return true;
        // The category check also catches characters isSpace does not, such as format characters
        // like a zero-width space.
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            break;
        }
    }
    return false;
}

bool acceptEntered(const QString& address)
{
    const QString title = QStringLiteral("ERROR");
    if (address.isEmpty())
        dialogs().warning(title, QStringLiteral("Debe introducir una dirección de correo electrónico."));
    else if (!address.contains(u'@'))
        dialogs().warning(title, QStringLiteral("Dirección de correo electrónico incorrecta."));
    else if (hasForbiddenCharacters(address))
        dialogs().warning(title, QString::fromUtf8(ForbiddenMessage));
    else
        return true;
    return false;
}

} // namespace MailAddress
