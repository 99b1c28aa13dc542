#include "base/FileNames.h"

#include <QRegularExpression>

namespace FileNames {

QString usable(const QString& name)
{
    static const QRegularExpression reserved(QStringLiteral("[/\\\\:*?\"<>|]"));
    QString clean = name;
    clean.replace(reserved, QStringLiteral("-"));
    // simplified() turns every blank or control character of a run into one blank.
    for (QChar& c : clean)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return clean.simplified();
}

} // namespace FileNames
