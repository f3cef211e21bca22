/*
 * Checks that a binding can run when it is attached, with error texts worded to follow the
 * control's name.
 */
#include "model/binding.h"

namespace quillframe {

Status control_is(std::string_view binding, const Control& control, const ControlKind& expected) {
  // For a radio or tab the whole kind must match, payload included; for other kinds equal codes
  // are enough.
  const bool carries_payload = expected.code == KindCode::Radio || expected.code == KindCode::Tab;
  const bool same = carries_payload ? control.kind == expected : control.kind.code == expected.code;
  if (same) return {};
  const std::string kind(control.kind.name());
  return fail("is a " + kind + " but is bound with " + std::string(binding) + ", which drives " +
              std::string(expected.name()) + "s. Use the " + kind + "'s own binding");
}

Result<const ParamSpec*> spec_of(std::span<const ParamSpec> params, std::uint32_t index) {
  // The pointer leads into the caller's table and lasts no longer than it.
  if (index < params.size()) return &params[index];
  return fail("is bound to param " + std::to_string(index) + " but the param table has only " +
              std::to_string(params.size()) + " entries");
}

}  // namespace quillframe
