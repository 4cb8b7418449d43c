// ServicesHost base: message delivery through the main-thread queue, and the world system
// that owns and advances the installed host.
#include "engine/services_host.h"

#include "engine/log.h"
#include "engine/main_thread.h"
#include "engine/world.h"

namespace engine {

// Posted messages hold this, not the host: a message still queued when the host is replaced
// or destroyed finds the receiver gone and is dropped instead of touching a dead host.
struct ServicesHost::Shared {
  Receiver receiver;
};

ServicesHost::ServicesHost(MainThreadQueue& queue) : queue_(queue), shared_(std::make_shared<Shared>()) {}

ServicesHost::~ServicesHost() { shared_->receiver = nullptr; }

void ServicesHost::QuitApplication() {
  if (!quitRequested_) Log("[ServicesHost] the application was asked to quit");
  quitRequested_ = true;
}

void ServicesHost::SetReceiver(Receiver receiver) { shared_->receiver = std::move(receiver); }

bool ServicesHost::hasReceiver() const { return static_cast<bool>(shared_->receiver); }

void ServicesHost::Deliver(std::string message) {
  std::weak_ptr<Shared> weak = shared_;
  queue_.Post([weak, message = std::move(message)] {
    auto shared = weak.lock();
    // Copy: the receiver may replace itself while it runs.
    Receiver receiver = shared ? shared->receiver : nullptr;
    if (!receiver) {
      LogWarning("[ServicesHost] no receiver for native message; dropped: " + message.substr(0, 200));
      return;
    }
    receiver(message);
  });
}

namespace {

class ServicesHostSystem : public WorldSystem {
 public:
  explicit ServicesHostSystem(World& world) : world_(world) {}
  void LateStep() override {
    if (host) host->Advance(world_.time().unscaledDeltaTime);
  }
  std::unique_ptr<ServicesHost> host;

 private:
  World& world_;
};

}  // namespace

ServicesHost& InstallServicesHost(World& world, std::unique_ptr<ServicesHost> host) {
  auto* system = world.GetSystem<ServicesHostSystem>();
  if (!system) system = &world.AddSystem<ServicesHostSystem>(world);
  system->host = std::move(host);
  return *system->host;
}

ServicesHost* FindServicesHost(const World& world) {
  auto* system = world.GetSystem<ServicesHostSystem>();
  return system ? system->host.get() : nullptr;
}

}  // namespace engine
