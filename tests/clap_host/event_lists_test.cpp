// The event lists as the plug-in sees them through the C interface.

#include <gtest/gtest.h>

#include "clap_host/event_lists.h"

namespace quillframe::test {
namespace {

TEST(InputEvents, GivesEachEventAsBuiltAndNullForANullSlot) {
  InputEvents events;
  // The chain fills slots 0 to 3 in call order: value, note, null, undersized. The last claims a
  // header's size alone, which the checks on slot 3 rely on.
  events.value(4, 8.0, 10).note_on(60, 11).null_event().undersized_value(5, 50.0, 12, sizeof(clap_event_header_t));
  const clap_input_events_t* list = events.clap();
  ASSERT_EQ(list->size(list), 4u);

  const auto* value = reinterpret_cast<const clap_event_param_value_t*>(list->get(list, 0));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->header.type, CLAP_EVENT_PARAM_VALUE);
  EXPECT_EQ(value->header.space_id, CLAP_CORE_EVENT_SPACE_ID);
  EXPECT_EQ(value->header.size, sizeof(clap_event_param_value_t));
  EXPECT_EQ(value->header.time, 10u);
  EXPECT_EQ(value->param_id, 4u);
  EXPECT_EQ(value->note_id, -1);
  EXPECT_EQ(value->value, 8.0);

  EXPECT_EQ(list->get(list, 1)->type, CLAP_EVENT_NOTE_ON);
  EXPECT_EQ(list->get(list, 2), nullptr);
  // Index 4 is one past the last slot and must answer null, just as the null slot at index 2 does.
  EXPECT_EQ(list->get(list, 4), nullptr);

  // The undersized event still carries the full record behind its short header.
  const auto* undersized = reinterpret_cast<const clap_event_param_value_t*>(list->get(list, 3));
  EXPECT_EQ(undersized->header.size, sizeof(clap_event_header_t));
  EXPECT_EQ(undersized->param_id, 5u);
  EXPECT_EQ(undersized->value, 50.0);
}

TEST(OutputEvents, RecordsPushesAndRefusesWhenAskedTo) {
  OutputEvents out;
  const clap_event_param_value_t event = param_value(3, 0.25, 0);
  EXPECT_TRUE(out.clap()->try_push(out.clap(), &event.header));
  // A null push answers false and is tallied apart, so the recorded values still number one.
  EXPECT_FALSE(out.clap()->try_push(out.clap(), nullptr));
  ASSERT_EQ(out.values().size(), 1u);
  // Comparing 0.25 with == is sound because the event is copied byte for byte, with no conversion
  // on the way.
  EXPECT_EQ(out.values()[0], (OutputEvents::Value{3, 0.25, 0}));
  EXPECT_EQ(out.null_pushes, 1u);

  // try_push reads accept on each call, so a test can switch it between pushes. The refused event
  // is counted but not stored, which leaves events() at one.
  out.accept = false;
  EXPECT_FALSE(out.clap()->try_push(out.clap(), &event.header));
  EXPECT_EQ(out.refused, 1u);
  EXPECT_EQ(out.events().size(), 1u);
}

}  // namespace
}  // namespace quillframe::test
