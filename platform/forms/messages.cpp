#include "platform/forms/messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <map>

#include "platform/forms/forms.h"
#include "platform/forms/forms_p.h"

namespace {

const QEvent::Type kPostedMessage = QEvent::Type(QEvent::User + 24);
const QEvent::Type kRegisterPost = QEvent::Type(QEvent::User + 25);

struct TPostedEvent : QEvent {
  TPostedEvent(QEvent::Type t, TComponent* target, uint64_t id, const TMessage& m) : QEvent(t), Target(target), Id(id), Msg(m) {}
  TComponent* Target;
  uint64_t Id;
  TMessage Msg;
};

// Drops the queued messages of a component when it is freed.
class TMessageGuard : public TComponent {
public:
  TMessageGuard() : TComponent(nullptr) {}
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    if (op == opRemove) pending.erase(c);
  }
  std::unordered_map<TComponent*, std::map<uint64_t, uint32_t>> pending;  // id -> message number
};

TMessageGuard& guard() {
  static TMessageGuard* g = new TMessageGuard();
  return *g;
}

std::atomic<uint64_t> nextId{1};
std::atomic<int> queued{0};

class TMessageQueue : public QObject {
public:
  bool event(QEvent* e) override {
    if (e->type() == kRegisterPost) {
      // Posted from another thread: take the component's free notification here, then queue.
      auto* p = static_cast<TPostedEvent*>(e);
      registerTarget(p->Target, p->Id, p->Msg.Msg);
      QCoreApplication::postEvent(this, new TPostedEvent(kPostedMessage, p->Target, p->Id, p->Msg));
      return true;
    }
    if (e->type() == kPostedMessage) {
      auto* p = static_cast<TPostedEvent*>(e);
      --queued;
      auto it = guard().pending.find(p->Target);
      if (it == guard().pending.end() || !it->second.erase(p->Id)) return true;  // freed meanwhile
      if (it->second.empty()) {
        guard().pending.erase(it);
        p->Target->RemoveFreeNotification(&guard());
      }
      TMsg m{p->Target, p->Msg.Msg, p->Msg.WParam, p->Msg.LParam};
      SafeCall([&] {
        if (Application && Application->FilterMessage(m)) return;
        SendMessage(m.Target, m.Message, m.WParam, m.LParam);
      });
      return true;
    }
    return QObject::event(e);
  }
  static void registerTarget(TComponent* target, uint64_t id, uint32_t msg) {
    auto& set = guard().pending[target];
    if (set.empty()) target->FreeNotification(&guard());
    set.emplace(id, msg);
  }
};

TMessageQueue* queue() {
  static TMessageQueue* q = [] {
    EnsureQtApplication();
    auto* obj = new TMessageQueue();
    obj->moveToThread(QCoreApplication::instance()->thread());
    return obj;
  }();
  return q;
}

}  // namespace

intptr_t SendMessage(TComponent* target, uint32_t msg, intptr_t wparam, intptr_t lparam) {
  if (!target) return 0;
  if (auto* c = dynamic_cast<TControl*>(target)) return c->Perform(msg, wparam, lparam);
  auto* t = dynamic_cast<TMessageTarget*>(target);
  if (!t) return 0;
  TMessage m{msg, wparam, lparam, 0};
  t->Dispatch(m);
  return m.Result;
}

void PostMessage(TComponent* target, uint32_t msg, intptr_t wparam, intptr_t lparam) {
  if (!target) return;
  TMessageQueue* q = queue();
  uint64_t id = nextId++;
  ++queued;
  TMessage m{msg, wparam, lparam, 0};
  if (QThread::currentThread() == q->thread()) {
    TMessageQueue::registerTarget(target, id, msg);
    QCoreApplication::postEvent(q, new TPostedEvent(kPostedMessage, target, id, m));
  } else {
    QCoreApplication::postEvent(q, new TPostedEvent(kRegisterPost, target, id, m));
  }
}

void DiscardMessages(TComponent* target) {
  auto it = guard().pending.find(target);
  if (it == guard().pending.end()) return;
  guard().pending.erase(it);
  target->RemoveFreeNotification(&guard());
}

int PendingMessageCount() { return queued.load(); }

bool RemovePostedMessage(TComponent* target, uint32_t msg) {
  auto it = guard().pending.find(target);
  if (it == guard().pending.end()) return false;
  for (auto m = it->second.begin(); m != it->second.end(); ++m) {
    if (m->second != msg) continue;
    it->second.erase(m);
    if (it->second.empty()) {
      guard().pending.erase(it);
      target->RemoveFreeNotification(&guard());
    }
    return true;
  }
  return false;
}
