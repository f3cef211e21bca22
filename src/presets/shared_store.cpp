/*
 * Lets several handles use one boxed store without an operation starting inside another that it
 * would disturb. Each method puts a Reading or Writing guard on its stack, asks the guard for the
 * store, and forwards the call or reports the store busy. The guards share the box's reader count
 * and writing flag, and their destructors undo the claim, also when the call throws. Both are
 * plain variables, so this catches re-entry on one thread and doesn't synchronise threads.
 */
#include "presets/shared_store.h"

#include "base/diagnostic.h"

namespace quillframe {

// A look at the store for the length of one operation, refused while it is being changed.
class SharedStore::Reading {
 public:
  // A refused guard keeps a null box, so its destructor gives back only what was really claimed.
  explicit Reading(Box& box) : box_(box.writing ? nullptr : &box) {
    if (box_) ++box_->readers;
  }
  // A copy would lower the reader count twice for one increment.
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;
  ~Reading() {
    if (box_) --box_->readers;
  }
  const PresetStore* store() const { return box_ ? box_->store.get() : nullptr; }

 private:
  Box* box_;
};

// The store to oneself for the length of one operation, refused while anyone else uses it.
class SharedStore::Writing {
 public:
  // A single look in progress is enough to refuse: with readers at 1, a write called from inside
  // that look fails and leaves the flag alone.
  explicit Writing(Box& box) : box_(box.writing || box.readers > 0 ? nullptr : &box) {
    if (box_) box_->writing = true;
  }
  Writing(const Writing&) = delete;
  Writing& operator=(const Writing&) = delete;
  ~Writing() {
    if (box_) box_->writing = false;
  }
  PresetStore* store() const { return box_ ? box_->store.get() : nullptr; }

 private:
  Box* box_;
};

namespace {

// The return type comes from op, so one helper serves both Status and Result<std::string>. The
// guard stays with the caller and must outlive the call.
template <class Held, class Op>
auto exclusive(Held& held, Op&& op) -> decltype(op(*held.store())) {
  if (!held.store()) return fail(std::string(STORE_BUSY));
  return op(*held.store());
}

}  // namespace

SharedStore::SharedStore(std::unique_ptr<PresetStore> store) : box_(std::make_shared<Box>()) {
  // Every method takes a null store() from its guard to mean busy, which holds only because a null
  // store is stopped here.
  if (!store) stop("a shared preset store needs a store");
  box_->store = std::move(store);
}

std::vector<Folder> SharedStore::tree() const {
  const Reading held(*box_);
  // One unnamed, empty folder, so a caller still finds the top level first.
  if (!held.store()) return {Folder{}};
  return held.store()->tree();
}

std::optional<std::string> SharedStore::read(const PresetPath& path) const {
  const Reading held(*box_);
  if (!held.store()) return std::nullopt;
  return held.store()->read(path);
}

Result<std::string> SharedStore::read_text(const PresetPath& path) const {
  const Reading held(*box_);
  if (!held.store()) return fail(std::string(STORE_BUSY));
  return held.store()->read_text(path);
}

bool SharedStore::exists(const PresetPath& path) const {
  const Reading held(*box_);
  // False also when busy, so it doesn't prove that the path is free.
  return held.store() && held.store()->exists(path);
}

std::optional<std::string> SharedStore::problem() const {
  const Reading held(*box_);
  if (!held.store()) return std::string(STORE_BUSY);
  return held.store()->problem();
}

Status SharedStore::write(const PresetPath& path, std::string_view text) {
  Writing held(*box_);
  return exclusive(held, [&](PresetStore& store) { return store.write(path, text); });
}

Status SharedStore::remove(const PresetPath& path) {
  Writing held(*box_);
  return exclusive(held, [&](PresetStore& store) { return store.remove(path); });
}

Status SharedStore::add_folder(std::string_view name) {
  Writing held(*box_);
  return exclusive(held, [&](PresetStore& store) { return store.add_folder(name); });
}

Status SharedStore::rename_folder(std::string_view old_name, std::string_view new_name) {
  Writing held(*box_);
  return exclusive(held, [&](PresetStore& store) { return store.rename_folder(old_name, new_name); });
}

Status SharedStore::remove_folder(std::string_view name) {
  Writing held(*box_);
  return exclusive(held, [&](PresetStore& store) { return store.remove_folder(name); });
}

Status SharedStore::rename(const PresetPath& path, std::string_view new_name) {
  Writing held(*box_);
  return exclusive(held, [&](PresetStore& store) { return store.rename(path, new_name); });
}

Status SharedStore::move_to(const PresetPath& path, const std::optional<std::string>& folder) {
  Writing held(*box_);
  return exclusive(held, [&](PresetStore& store) { return store.move_to(path, folder); });
}

// Forwarded whole: the inherited default would claim the store separately for tree and for
// add_folder, while one Writing here covers both the search for a name and its use.
Result<std::string> SharedStore::create_folder() {
  Writing held(*box_);
  return exclusive(held, [&](PresetStore& store) { return store.create_folder(); });
}

}  // namespace quillframe
