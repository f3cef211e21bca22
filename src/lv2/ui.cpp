/*
 * Runs the editor inside an LV2 host's window and keeps its values and the host's control ports in
 * step. A Ui owns its window but only borrows the plug-in instance, whose editor state, outbox,
 * zoom and log it shares. Edits reach the outbox while it is recording, and each idle call sends
 * them on as port writes. Values from the host enter through port_event, which filters out the
 * echoes of those writes first. Editor state is reached through try_borrow, so a call that finds
 * it in use gives up rather than re-entering it.
 */
#include "lv2/ui.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include <lv2/instance-access/instance-access.h>

#include "base/diagnostic.h"
#include "clap/event_io.h"
#include "clap/gui_size.h"
#include "host/desktop_scale.h"
#include "lv2/features.h"
#include "lv2/names.h"
#include "model/param.h"
#include "ui/faceplate_source.h"

namespace quillframe::lv2 {
namespace {

// Marks a live Ui: the constructor stores it, the destructor clears it, and from() compares it
// before handing out a pointer.
constexpr std::uint64_t TAG = 0x514c'4656'3255'4920ull;
// How long the editor waits for the host to echo a port write before a different value from
// the host counts as the host's own change again.
constexpr double ECHO_WAIT_MS = 1000;

double now_ms() {
  using namespace std::chrono;
  // The steady clock keeps a change of the system time from stretching or cutting short the echo
  // wait.
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Compares representations rather than numbers: 0.0 and -0.0 differ, and a NaN matches another
// with the same bits.
bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

}  // namespace

Ui* Ui::instantiate(const ProductRecord& record, const char* plugin_uri_text, LV2UI_Write_Function write,
                    LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features) {
  // Serves only until the instance is found; later messages go to the plug-in's own log.
  const Log ui_log(record.id, features);
  auto* plugin = Plugin::from(const_cast<void*>(feature(features, LV2_INSTANCE_ACCESS_URI)));
  if (!plugin) {
    ui_log.error("ui.instantiate",
                 "the editor needs instance-access to an instance of this plug-in in the same process; the host "
                 "gave none, so the editor stays closed");
    return nullptr;
  }
  Log& log = plugin->log();
  if (!plugin_uri_text || plugin_uri_text != plugin_uri(record)) {
    log.error("ui.instantiate", "the editor was asked for another plug-in");
    return nullptr;
  }
  if (!write || !widget) {
    log.error("ui.instantiate", "the host gave no port write function or widget pointer");
    return nullptr;
  }
  void* parent = const_cast<void*>(feature(features, LV2_UI__parent));
  if (!parent) {
    log.error("ui.instantiate", "the host gave no parent window (ui:parent)");
    return nullptr;
  }
  if (!record.faceplate) {
    log.error("ui.instantiate", "the product has no faceplate");
    return nullptr;
  }
  try {
    const auto* host_resize = static_cast<const LV2UI_Resize*>(feature(features, LV2_UI__resize));
    const auto* touch = static_cast<const LV2UI_Touch*>(feature(features, LV2_UI__touch));
    const double scale = scale_factor(features, plugin->map()).value_or(desktop_scale());
    // A resize or touch feature whose function pointer is null is passed on as absent, so later
    // code tests only the feature pointer.
    std::unique_ptr<Ui> ui(new Ui(*plugin, write, controller, host_resize && host_resize->ui_resize ? host_resize : nullptr,
                                  touch && touch->touch ? touch : nullptr, scale));
    Size base;
    {
      // The borrow ends with this block, before open_embedded is given the same editor state.
      auto editor = plugin->editor().try_borrow();
      if (!editor) {
        log.error("ui.instantiate", "editor state is busy");
        return nullptr;
      }
      base = (*editor)->base_size();
    }
    OpenOptions options{std::string(record.name), base.width, base.height, plugin->zoom(), scale};
    auto opened = open_embedded(reinterpret_cast<std::uintptr_t>(parent), options, plugin->editor(),
                                faceplate_source(*record.faceplate));
    if (!opened) {
      write_diagnostic(record.id, "could not open the editor: " + opened.error());
      log.error("ui.instantiate", "could not open the editor window (details on stderr)");
      return nullptr;
    }
    ui->window_ = std::move(opened.value());
    ui->window_->set_badge(std::string(record.badge));
    ui->window_->show();
    *widget = reinterpret_cast<LV2UI_Widget>(static_cast<std::uintptr_t>(ui->window_->native_id()));
    // Recording starts only once the window is open. The destructor turns it off again and drops
    // what is still queued.
    plugin->outbox().recording = true;
    plugin->set_editor_attached(true);
    ui->request_size();
    // Ownership passes to the caller here. Up to this point an early return or an exception
    // destroys the Ui.
    return ui.release();
  } catch (const std::exception& error) {
    // LV2 is a C interface, so an exception must not travel up into the host.
    log.error("ui.instantiate", error.what());
    return nullptr;
  }
}

Ui::Ui(Plugin& plugin, LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Resize* host_resize,
       const LV2UI_Touch* touch, double scale)
    : tag_(TAG),
      plugin_(plugin),
      write_(write),
      controller_(controller),
      host_resize_(host_resize),
      touch_(touch),
      scale_(scale),
      zoom_shown_(plugin.zoom()),
      echoes_(plugin.record().params.size()) {}

// The tag goes first, so from() turns the handle down while teardown runs. The window goes last,
// when the outbox no longer records.
Ui::~Ui() {
  tag_ = 0;
  plugin_.outbox().recording = false;
  plugin_.outbox().messages.clear();
  plugin_.set_editor_attached(false);
  window_.reset();
}

Ui* Ui::from(void* handle) noexcept {
  auto* self = static_cast<Ui*>(handle);
  return self && self->tag_ == TAG ? self : nullptr;
}

void Ui::port_event(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer) {
  const auto index = param_of_port(port, echoes_.size());
  // Format 0 is LV2's plain float protocol. Other formats, sizes and ports that belong to no
  // parameter are ignored.
  if (!index || format != 0 || size != sizeof(float) || !buffer) return;
  float raw = 0;
  std::memcpy(&raw, buffer, sizeof raw);
  if (!std::isfinite(raw)) {
    // Warns once per editor, since a host may repeat the bad value on every call.
    if (!std::exchange(warned_not_finite_, true))
      plugin_.log().warning("ui.port_event", "a port value that is not a finite number was ignored");
    return;
  }
  // The host echoes the editor's own writes: those (and the steps before them) are not news.
  Echo& echo = echoes_[*index];
  // Suppose the editor writes 0.2 and then 0.3, so the port waits for 0.3. The echo of 0.2 is
  // dropped and the wait goes on; the echo of 0.3 is dropped too and ends it. If 0.3 has not come
  // after 1000 ms, the next event ends the wait and is handled as a host change.
  if (echo.waiting) {
    const bool expired = now_ms() > echo.until_ms;
    if (same_bits(raw, echo.value) || expired) echo.waiting = false;
    if (!expired) return;
  }
  auto editor = plugin_.editor().try_borrow();
  if (!editor) return;
  if ((*editor)->model().gesture(*index).open()) return;  // the user's drag has the parameter
  // The comparison below needs the plain value, because that is the form the model holds.
  const float value = plain_from_host(plugin_.record().params[*index], raw);
  if (same_bits(value, (*editor)->model().value(*index))) return;
  (*editor)->handle_host(HostUpdate{HostUpdate::Param{*index, value}});
}

// The zoom is followed before the tick, so the window ticks at its new size. Edits are sent last,
// so those the tick leaves in the outbox go out in the same call.
int Ui::idle() {
  plugin_.log().report_flagged();
  if (auto editor = plugin_.editor().try_borrow()) (*editor)->pump();
  follow_zoom();
  window_->tick();
  send_edits();
  return 0;
}

void Ui::send_edits() {
  // The queue is swapped out before the loop. A message added while the host runs inside write_ or
  // touch then waits for the next call instead of changing the vector being walked.
  std::vector<Message> messages = std::exchange(plugin_.outbox().messages, {});
  for (const Message& message : messages) {
    if (message.index >= echoes_.size()) continue;
    const std::uint32_t port = FIRST_CONTROL + message.index;
    switch (message.kind) {
      case MessageKind::SetValue: {
        const float value = message.value;
        // The echo is armed before the write, because the host may call port_event from inside
        // write_.
        echoes_[message.index] = {value, now_ms() + ECHO_WAIT_MS, true};
        write_(controller_, port, sizeof value, 0, &value);
        break;
      }
      case MessageKind::GestureBegin:
      case MessageKind::GestureEnd:
        if (touch_) touch_->touch(touch_->handle, port, message.kind == MessageKind::GestureBegin);
        break;
      default:
        break;
    }
  }
}

// A restored state may bring another zoom: the window and the host follow it.
void Ui::follow_zoom() {
  // zoom_shown_ starts as the plug-in's zoom at construction, so nothing happens until the two
  // differ. It is updated before request_size, which computes the size from it.
  const float zoom = plugin_.zoom();
  if (zoom == zoom_shown_) return;
  zoom_shown_ = zoom;
  window_->set_zoom(zoom);
  request_size();
}

void Ui::request_size() {
  if (!host_resize_) return;
  Size base;
  {
    // The borrow is released before ui_resize, so a host that calls straight back into port_event
    // does not find the editor busy because of it.
    auto editor = plugin_.editor().try_borrow();
    if (!editor) return;
    base = (*editor)->base_size();
  }
  const PhysicalSize size = editor_size(base, zoom_shown_, scale_);
  host_resize_->ui_resize(host_resize_->handle, static_cast<int>(size.width), static_cast<int>(size.height));
}

}  // namespace quillframe::lv2
