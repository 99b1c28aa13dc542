#pragma once

class QApplication;

// What the program sets on its application object before any window: its
// name, the federation's logo as the icon of every window, Qt's own texts in
// Spanish (standard dialogs, context menus) and Spanish month and day names
// in every date picker. The default locale, and with it the system's decimal
// separator that the numeric rules read, stays as the system set it.
void prepareApplication(QApplication& app);
