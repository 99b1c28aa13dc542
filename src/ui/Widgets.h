#pragma once
#include <QHBoxLayout>
#include <QPushButton>
#include <initializer_list>

// Small builders the windows share.
namespace Widgets {

// A push button carrying its control name as objectName.
inline QPushButton* button(QWidget* parent, const QString& caption, const char* name)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// A row of buttons at the right edge.
inline QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* b : buttons)
        row->addWidget(b);
    return row;
}

} // namespace Widgets
