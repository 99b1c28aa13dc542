#pragma once
#include <QAbstractButton>
#include <QButtonGroup>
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

// One tab stop for a choice of option buttons, on the chosen one (the
// first when none is chosen); the arrow keys move within the choice.
inline void tabToChosen(QButtonGroup* group)
{
    auto update = [group] {
        QAbstractButton* stop = group->checkedButton();
        if (!stop && !group->buttons().isEmpty())
            stop = group->buttons().first();
        for (QAbstractButton* b : group->buttons())
            b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
    };
    QObject::connect(group, &QButtonGroup::buttonToggled, group, update);
    update();
}

// Shows a message about a field and leaves the focus on the field. The focus
// goes there before the message too: a child window of the main window gives
// the focus back, when the message closes, to the control that had it when
// the message opened.
template <class Show>
void reportOn(QWidget* field, Show show)
{
    field->setFocus();
    show();
    field->setFocus();
}

// Tab moves through the widgets in this order.
inline void tabOrder(std::initializer_list<QWidget*> chain)
{
    QWidget* previous = nullptr;
    for (QWidget* w : chain) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

} // namespace Widgets
