#pragma once
#include <QMdiArea>
#include <QMdiSubWindow>

// Child windows of the main window: each exists once, fixed at
// 9540 x 6150 twips at the top left of the client area.
namespace ChildWindows {

inline constexpr int WidthTwips = 9540;
inline constexpr int HeightTwips = 6150;

// Adds the window as a child with its fixed place; any resize or move puts
// it back. The child is deleted when closed.
QMdiSubWindow* addFixed(QMdiArea* area, QWidget* window);

template <class W>
W* find(QMdiArea* area)
{
    for (QMdiSubWindow* sub : area->subWindowList())
        if (W* w = qobject_cast<W*>(sub->widget()))
            return w;
    return nullptr;
}

// Makes the child window the active one, with the keyboard focus on its
// last focused control (or its first one).
void giveKeys(QMdiArea* area, QMdiSubWindow* sub);

// The existing window brought to the front, or a new one made by make().
template <class W, class Make>
W* open(QMdiArea* area, Make make)
{
    W* window = find<W>(area);
    if (!window) {
        window = make();
        addFixed(area, window);
    }
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    sub->show();
    sub->raise();
    giveKeys(area, sub);
    return window;
}

} // namespace ChildWindows
