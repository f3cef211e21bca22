/*
 * Checks the table that turns a host's parameter ids into array indices: the lookups it must
 * answer and the spec lists it must refuse to build from.
 */
#include "clap/param_ids.h"

#include <gtest/gtest.h>

#include <array>

#include "model/param.h"
#include "quenbury/params.h"

using namespace quillframe;

TEST(ParamIds, MapsTheProductsIdsToIndices) {
  const auto ids = ParamIds::make(quenbury::PARAMS).value();
  for (std::uint32_t i = 0; i < quenbury::PARAMS.size(); ++i)
    EXPECT_EQ(ids.index(quenbury::PARAMS[i].id_value()), i);
  // 0 and 11 belong to no parameter, and 4294967295 is the largest 32-bit id, so lookups must cope
  // with the whole range.
  EXPECT_FALSE(ids.index(0));
  EXPECT_FALSE(ids.index(11));
  EXPECT_FALSE(ids.index(4294967295u));
}

TEST(ParamIds, RefusesSharedAndMissingIdsNamingTheParams) {
  // The clash is between entries 0 and 2, so comparing neighbours alone would miss it.
  constexpr std::array<ParamSpec, 3> shared = {
      ParamSpec::continuous("Low", 0, 1, 0).id(7),
      ParamSpec::continuous("Mid", 0, 1, 0).id(3),
      ParamSpec::continuous("High", 0, 1, 0).id(7),
  };
  auto refused = ParamIds::make(shared);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "params \"Low\" and \"High\" share id 7. Param ids must be unique");

  constexpr std::array<ParamSpec, 2> missing = {
      ParamSpec::continuous("Drive", 0, 1, 0).id(1),
      ParamSpec::continuous("Tone", 0, 1, 0),
  };
  auto unset = ParamIds::make(missing);
  ASSERT_FALSE(unset);
  EXPECT_EQ(unset.error(),
            "param 1 (\"Tone\") has no id. Give every ParamSpec a stable `.id(n)`; hosts save "
            "automation and projects against it");
}
