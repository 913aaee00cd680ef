/*
 * Implements the platform message pump with Qt. DispatchPending runs the event loop for a bounded
 * time. DispatchPaint and DiscardPending install an application-wide Blocker that swallows and
 * counts spontaneous user input. Repeated DispatchPaint calls leave the Blocker in place and keep
 * its count. DiscardPending first flushes the queue into the still-installed filter and only then
 * removes it, so input made meanwhile is lost rather than replayed. installed_ records whether the
 * filter is on the application, and the destructor removes it if it still is.
 */
#include "ui/qt/pump.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

namespace {

bool IsUserInput(const QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::Close:
      // Only what comes from the window system: the program's own
      // synthesised events still work.
      return event->spontaneous();
    default:
      return false;
  }
}

}  // namespace

class QtMessagePump::Blocker : public QObject {
 public:
  int dropped = 0;
  // Ignoring the event and returning true discards it before any widget sees it; each one adds to
  // dropped.
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (!IsUserInput(event)) return false;
    ++dropped;
    event->ignore();
    return true;
  }
};

QtMessagePump::QtMessagePump() : blocker_(std::make_unique<Blocker>()) {}

// The application may already be gone, in which case there is nothing to remove the filter from.
QtMessagePump::~QtMessagePump() {
  if (installed_ && QCoreApplication::instance() != nullptr)
    QCoreApplication::instance()->removeEventFilter(blocker_.get());
}

void QtMessagePump::DispatchPending(int maxMs) {
  if (QCoreApplication::instance() == nullptr) return;
  // A negative maxMs becomes 0.
  QCoreApplication::processEvents(QEventLoop::AllEvents, maxMs > 0 ? maxMs : 0);
}

void QtMessagePump::StartBlocking(QCoreApplication* app) {
  if (installed_) return;
  // The count restarts only when blocking begins anew, not on a repeated DispatchPaint.
  blocker_->dropped = 0;
  app->installEventFilter(blocker_.get());
  installed_ = true;
}

void QtMessagePump::DispatchPaint() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  StartBlocking(app);
  // Input stays queued here and is dropped by DiscardPending; anything
  // delivered directly meets the blocker.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtMessagePump::DiscardPending() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  StartBlocking(app);
  // Deliver what is queued into the blocker, then let input through again.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  app->removeEventFilter(blocker_.get());
  installed_ = false;
}

bool QtMessagePump::Blocking() const { return installed_; }

int QtMessagePump::Dropped() const { return blocker_->dropped; }
