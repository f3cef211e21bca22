// "clap.param-indication": the host's mapping and automation of a parameter reach the editor
// state with the host's colours, for the controls to mark; ids that name nothing and states that
// do not exist are the host's mistakes, logged, changing nothing.

#include <gtest/gtest.h>

#include "clap/adapter.h"
#include "clap/clap_api_controls.h"
#include "editor/editor_state.h"
#include "fixture.h"
#include "quenbury/params.h"
#include "quenbury/plugin.h"

namespace quillframe::test {
namespace {

using quenbury::QuenburyPlugin;

// Fetches the table anew on each call, so every use below also goes through the extension lookup.
// EXPECT is used because ASSERT cannot return from a function with a result.
const clap_abi::PluginParamIndication& indication(const Session& s) {
  const auto* ext = s->extension<clap_abi::PluginParamIndication>(clap_abi::EXT_PARAM_INDICATION);
  EXPECT_NE(ext, nullptr);
  return *ext;
}

// Takes the parameter's index, not its id: id 1 (Gain) is index 0. The mark is returned by value
// and the borrow ends with this function, so the next host callback does not find the editor state
// still borrowed by the test.
ControlMark mark_of(const Session& s, std::size_t param) {
  auto cell = Clap<QuenburyPlugin>::editor(s->clap());
  auto state = cell->try_borrow();
  return (*state)->indications()[param];
}

TEST(ParamIndication, TheHostsMappingAndAutomationReachTheEditorWithTheirColours) {
  // Runs the plug-in compiled into this program instead of the loaded library, because the editor
  // state is reached through C++ types and not through the CLAP interface.
  Session s({}, Clap<QuenburyPlugin>::ENTRY);
  EXPECT_EQ(s->extension<clap_abi::PluginParamIndication>(clap_abi::EXT_PARAM_INDICATION_COMPAT), &indication(s));
  const clap_plugin_t* p = s->clap();
  // CLAP colours start with alpha, while from_bytes takes it last: {255, 250, 120, 10} becomes
  // from_bytes(250, 120, 10, 255). The second colour has alpha 0, and its other bytes must not
  // matter.
  const clap_abi::Colour orange{255, 250, 120, 10};
  const clap_abi::Colour clear{0, 1, 2, 3};

  EXPECT_EQ(mark_of(s, quenbury::param::GAIN), ControlMark{}) << "nothing until the host says something";
  indication(s).set_mapping(p, 1, true, &orange, "K1", "Knob 1 of the controller");
  EXPECT_EQ(mark_of(s, quenbury::param::GAIN).mapping, Colour::from_bytes(250, 120, 10, 255));
  indication(s).set_mapping(p, 4, true, nullptr, nullptr, nullptr);
  indication(s).set_mapping(p, 7, true, &clear, nullptr, nullptr);
  EXPECT_EQ(mark_of(s, quenbury::param::BIT_DEPTH).mapping, MAPPING_COLOUR) << "no colour: the mark's own";
  EXPECT_EQ(mark_of(s, quenbury::param::MIX).mapping, MAPPING_COLOUR) << "a transparent colour is none";

  struct Case {
    std::uint32_t state;
    Automation automation;
  };
  // The states follow one another without a reset, so each must replace the one before. The
  // mapping set on Gain earlier has to survive all four, as mapping and automation are kept apart.
  for (const Case c : {Case{clap_abi::AUTOMATION_PRESENT, Automation::Present},
                       Case{clap_abi::AUTOMATION_PLAYING, Automation::Playing},
                       Case{clap_abi::AUTOMATION_RECORDING, Automation::Recording},
                       Case{clap_abi::AUTOMATION_OVERRIDING, Automation::Overriding}}) {
    indication(s).set_automation(p, 1, c.state, &orange);
    const ControlMark mark = mark_of(s, quenbury::param::GAIN);
    EXPECT_EQ(mark.automation, c.automation) << c.state;
    EXPECT_EQ(mark.automation_colour, Colour::from_bytes(250, 120, 10, 255));
    EXPECT_TRUE(mark.mapping) << "the mapping stays";
  }
  // Both calls pass a colour while switching their mark off. Comparing with an empty ControlMark
  // shows that the colour is dropped too and not stored for later.
  indication(s).set_automation(p, 1, clap_abi::AUTOMATION_NONE, &orange);
  indication(s).set_mapping(p, 1, false, &orange, nullptr, nullptr);
  EXPECT_EQ(mark_of(s, quenbury::param::GAIN), ControlMark{});
  EXPECT_TRUE(s.host.log.empty()) << s.host.log_text();
}

TEST(ParamIndication, UnknownIdsAndStatesChangeNothing) {
  Session s({}, Clap<QuenburyPlugin>::ENTRY);
  const clap_plugin_t* p = s->clap();
  // Three separate mistakes: an id outside the table, the reserved invalid id, and a good id with
  // a state one past the last defined one (overriding is 4).
  indication(s).set_mapping(p, 99, true, nullptr, nullptr, nullptr);
  indication(s).set_automation(p, CLAP_INVALID_ID, clap_abi::AUTOMATION_PLAYING, nullptr);
  indication(s).set_automation(p, 1, 5, nullptr);
  // Looks at every parameter, so a bad id that was wrapped or cut down to some valid index would
  // be noticed.
  for (std::size_t param = 0; param < PARAM_COUNT; ++param) EXPECT_EQ(mark_of(s, param), ControlMark{}) << param;
  EXPECT_TRUE(s.host.logged("no parameter has id 99")) << s.host.log_text();
  EXPECT_TRUE(s.host.logged("unknown automation state 5")) << s.host.log_text();
}

}  // namespace
}  // namespace quillframe::test
