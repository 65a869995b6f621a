// The compact link code: it must read, compare and print exactly as the
// dense table of its entries would.

#include "canonical/code.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "canonical/canonical_label.h"

namespace murex {
namespace {

using Dense = std::vector<std::uint32_t>;

// The dense readings every compact comparison must reproduce.
struct Dense_difference {
  bool found = false;
  std::size_t index = 0;
};
Dense_difference dense_first_difference(const Dense& a, const Dense& b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t k = 0; k < n; ++k) {
    if (a[k] != b[k]) return {true, k};
  }
  return {};
}
bool dense_unsigned_less(const Dense& a, const Dense& b) {
  const Dense_difference d = dense_first_difference(a, b);
  return d.found ? a[d.index] < b[d.index] : a.size() < b.size();
}
std::int32_t dense_lab_cmp(const Dense& a, const Dense& b) {
  const Dense_difference d = dense_first_difference(a, b);
  return d.found ? static_cast<std::int32_t>(a[d.index] - b[d.index]) : 0;
}
std::string dense_print(const Dense& a) {
  std::ostringstream out;
  for (const std::uint32_t v : a) out << v << ' ';
  return out.str();
}
std::string printed(const Code& code) {
  std::ostringstream out;
  code.print(out);
  return out.str();
}

Canonical_label label_with(const Code& code) {
  Canonical_label label;
  label.code() = code;
  return label;
}

// A random dense code: mostly zeros, small labels, now and then a value with
// the top bit set (unsigned and signed orders disagree on those).
Dense random_dense(std::mt19937& rng, std::size_t size) {
  Dense d(size, 0);
  for (auto& v : d) {
    const unsigned roll = rng() % 10;
    if (roll < 6) continue;
    v = roll == 9 ? 0x80000000u + rng() % 3 : 1 + rng() % 3;
  }
  return d;
}

// A second code near the first: the ways two codes can differ that the
// entry lists see differently from the dense tables.
Dense variant_of(std::mt19937& rng, const Dense& a) {
  Dense b = a;
  switch (rng() % 8) {
    case 0:  // the same
      break;
    case 1:  // trailing zeros added
      b.resize(a.size() + 1 + rng() % 3, 0);
      break;
    case 2:  // trailing entries dropped
      b.resize(a.size() - (a.empty() ? 0 : 1 + rng() % a.size()));
      break;
    case 3:  // the last entry changed (possibly to or from 0)
      if (!b.empty()) b.back() = static_cast<std::uint32_t>(rng() % 3);
      break;
    case 4:  // one entry turned from 0 to non-zero or back
      if (!b.empty()) {
        auto& v = b[rng() % b.size()];
        v = v == 0 ? 1 + rng() % 3 : 0;
      }
      break;
    case 5:  // one entry moved to its neighbour
      if (b.size() > 1) {
        const std::size_t k = rng() % (b.size() - 1);
        std::swap(b[k], b[k + 1]);
      }
      break;
    case 6:  // a longer code with one more non-zero entry at its end
      b.push_back(1 + rng() % 3);
      break;
    default:  // unrelated
      b = random_dense(rng, a.size() + rng() % 2);
      break;
  }
  return b;
}

TEST(Code_property, ComparesAndPrintsAsItsDenseTable) {
  std::mt19937 rng(20240611u);
  for (int round = 0; round < 20000; ++round) {
    const Dense a = random_dense(rng, rng() % 12);
    const Dense b = variant_of(rng, a);
    SCOPED_TRACE(::testing::Message() << "a = " << dense_print(a) << "| b = " << dense_print(b));
    const Code ca(a);
    const Code cb(b);
    ASSERT_EQ(ca.dense(), a);
    ASSERT_EQ(printed(ca), dense_print(a));
    ASSERT_EQ(printed(cb), dense_print(b));

    const Dense_difference want = dense_first_difference(a, b);
    const Code_difference got = first_difference(ca, cb);
    ASSERT_EQ(got.found, want.found);
    if (want.found) {
      ASSERT_EQ(got.index, want.index);
      ASSERT_EQ(got.a, a[want.index]);
      ASSERT_EQ(got.b, b[want.index]);
    }
    ASSERT_EQ(canonical_less(label_with(ca), label_with(cb)), dense_unsigned_less(a, b));
    ASSERT_EQ(canonical_less(label_with(cb), label_with(ca)), dense_unsigned_less(b, a));
    ASSERT_EQ(ca == cb, a == b);
    if (a.size() == b.size()) {
      ASSERT_EQ(lab_cmp(ca, cb), dense_lab_cmp(a, b));
      ASSERT_EQ(lab_cmp(cb, ca), dense_lab_cmp(b, a));
    }
  }
}

TEST(Code, KeepsOnlyNonZeroEntriesAndItsDenseLength) {
  const Code code{0, 0, 5, 0, 7, 0, 0};
  EXPECT_EQ(code.size(), 7u);
  EXPECT_EQ(code.entries(), (std::vector<Code_entry>{{2, 5}, {4, 7}}));
  EXPECT_EQ(code.at(2), 5u);
  EXPECT_EQ(code.at(3), 0u);
  EXPECT_EQ(code.at(6), 0u);
  EXPECT_NE(code, (Code{0, 0, 5, 0, 7, 0}));  // same entries, another length
}

TEST(Code, SetWritesLikeADenseTable) {
  struct Set_case {
    const char* name;
    Dense start;
    std::size_t index;
    std::uint32_t value;
  };
  const std::vector<Set_case> cases = {
      {"append past the last entry", {1, 0, 0, 0}, 3, 4},
      {"insert before an entry", {0, 0, 2, 0}, 1, 9},
      {"overwrite an entry", {0, 3, 0}, 1, 8},
      {"0 removes an entry", {0, 3, 4}, 1, 0},
      {"0 where there is none", {0, 3, 0}, 2, 0},
      {"first index of an empty table", {0, 0}, 0, 6},
  };
  for (const Set_case& c : cases) {
    SCOPED_TRACE(c.name);
    Code code(c.start);
    code.set(c.index, c.value);
    Dense want = c.start;
    want[c.index] = c.value;
    EXPECT_EQ(code.dense(), want);
    EXPECT_EQ(code, Code(want));
  }
}

TEST(Code, AssignWritesKeepsTheLastWriteOfEachIndex) {
  Code code = Code::of_size(6);
  code.assign_writes({{4, 2}, {1, 3}, {4, 5}, {2, 7}, {2, 0}, {0, 0}});
  EXPECT_EQ(code.dense(), (Dense{0, 3, 0, 0, 5, 0}));
}

TEST(Code, PrintsLongRunsOfZerosInFull) {
  Dense dense(3000, 0);
  dense[1500] = 12;
  EXPECT_EQ(printed(Code(dense)), dense_print(dense));
  EXPECT_EQ(printed(Code::of_size(1025)), dense_print(Dense(1025, 0)));
}

}  // namespace
}  // namespace murex
