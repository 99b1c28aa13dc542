#pragma once
#include <functional>

class QObject;
class QWidget;

// Runs `work` once `window` has shown its first painted frame, from the event
// loop, for what the user need not wait for. Nothing runs when the window or
// `context` is gone by then.
void runAfterFirstPaint(QWidget* window, QObject* context, std::function<void()> work);
