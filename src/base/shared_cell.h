#pragma once
// SharedCell<T>: a reference-counted cell for objects shared by several owners on one thread.
// Nobody waits for it: try_borrow gives nothing while another caller has the value in use.

#include <memory>
#include <optional>
#include <utility>

namespace quillframe {

template <class T>
class SharedCell {
  struct Box {
    template <class... Args>
    explicit Box(Args&&... args) : value(std::forward<Args>(args)...) {}
    T value;
    bool in_use = false;
  };

 public:
  // A held borrow; the cell is free again when it goes out of scope.
  class Borrow {
   public:
    Borrow(Borrow&& other) noexcept : box_(std::exchange(other.box_, nullptr)) {}
    Borrow(const Borrow&) = delete;
    Borrow& operator=(const Borrow&) = delete;
    Borrow& operator=(Borrow&&) = delete;
    ~Borrow() {
      if (box_) box_->in_use = false;
    }
    T& operator*() const { return box_->value; }
    T* operator->() const { return &box_->value; }

   private:
    friend class SharedCell;
    explicit Borrow(Box* box) : box_(box) { box_->in_use = true; }
    Box* box_;
  };

  template <class... Args>
  static SharedCell make(Args&&... args) {
    return SharedCell(std::make_shared<Box>(std::forward<Args>(args)...));
  }

  std::optional<Borrow> try_borrow() const {
    if (!box_ || box_->in_use) return std::nullopt;
    return Borrow(box_.get());
  }

  bool in_use() const { return box_ && box_->in_use; }
  long owners() const { return box_.use_count(); }

 private:
  explicit SharedCell(std::shared_ptr<Box> box) : box_(std::move(box)) {}
  std::shared_ptr<Box> box_;
};

}  // namespace quillframe
