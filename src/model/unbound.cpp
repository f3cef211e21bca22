/*
 * Lets a scope, meter or canvas go without a parameter and refuses a control of another kind,
 * naming that kind. The parameter specs are not looked at.
 */
#include "model/unbound.h"

#include <string>

namespace quillframe {

Status Unbound::attach(const Control& control, std::span<const ParamSpec>) {
  const KindCode code = control.kind.code;
  if (code == KindCode::Scope || code == KindCode::Meter || code == KindCode::Canvas) return {};
  const std::string kind(control.kind.name());
  return fail("is a " + kind +
              " but is bound with Unbound, which binds only display controls (scope, meter, canvas). Use the " +
              kind + "'s own binding");
}

}  // namespace quillframe
