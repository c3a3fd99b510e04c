// The type registry on a small record type of its own: order, nesting, ownership, failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "world/registry.h"

// Allocation failures on demand: when gFailIn reaches zero, that allocation throws bad_alloc.
namespace {
int gFailIn = -1;
}

// GCC, once it inlines these deletes into GoogleTest's own news, takes free() for a mismatch: it
// cannot see that the new below allocates with malloc().
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void *operator new(std::size_t size) {
  if (gFailIn >= 0 && gFailIn-- == 0)
    throw std::bad_alloc();
  if (void *p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}
void operator delete(void *p) noexcept {
  std::free(p);
}
void operator delete(void *p, std::size_t) noexcept {
  std::free(p);
}
// The non-throwing forms too, so that every new this program makes pairs with the deletes above
// (GoogleTest on Debian 13 uses them; a sanitizer reports a new of its own freed here).
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
  try {
    return operator new(size);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}
void operator delete(void *p, const std::nothrow_t &) noexcept {
  std::free(p);
}

namespace {

int gAlive = 0;
bool gThrowNext = false;

struct TNote : TRegistered<TNote> {
  explicit TNote(Key k) : TRegistered(k) {
    if (gThrowNext) {
      gThrowNext = false;
      throw std::runtime_error("refused");
    }
    ++gAlive;
  }
  ~TNote() override { --gAlive; }
  int n = 0;
};

TEST(RegistryTest, WalksInCreationOrderAndNestedWalksDoNotDisturb) {
  for (int i = 0; i < 4; ++i)
    TNote::New()->n = i;
  std::vector<std::string> seen;
  for (TNote *outer : TNote::Walk()) {
    for (TNote *inner : TNote::Walk())
      if (inner->n == outer->n)
        seen.push_back(std::to_string(outer->n));
    seen.push_back("/");
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"0", "/", "1", "/", "2", "/", "3", "/"}));
  EXPECT_EQ(TNote::At(2)->n, 2);
}

TEST(RegistryTest, OwnsItsRecordsAndSurvivesAFailedConstruction) {
  TNote::New();
  TNote::New();
  EXPECT_EQ(gAlive, 2);
  gThrowNext = true;
  EXPECT_THROW(TNote::New(), std::runtime_error);
  EXPECT_EQ(TNote::Count(), 2u) << "a record that failed to build must not stay listed";
  TNote::New()->n = 7;
  EXPECT_EQ(TNote::At(2)->n, 7);
  TNote::DestroyEach();
  EXPECT_EQ(TNote::Count(), 0u);
  EXPECT_EQ(gAlive, 0) << "the registry deletes what it owns";
}

// A record type with a registry of its own for each case, so each starts with an empty list.
template <int Case> struct TProbe : TRegistered<TProbe<Case>> {
  using Key = typename TRegistered<TProbe<Case>>::Key;
  explicit TProbe(Key k) : TRegistered<TProbe<Case>>(k) {
    if (gThrowNext) {
      gThrowNext = false;
      throw std::runtime_error("refused");
    }
    ++gAlive;
  }
  ~TProbe() override { --gAlive; }
};

// The list grows 0, 1, 2, 4: after one record it is full, and the next record first allocates
// itself (allocation 0) and then a longer list (allocation 1).
template <int Case> void FailTheSecondRecord(int failingAllocation) {
  using T = TProbe<Case>;
  T *first = T::New();
  const int alive = gAlive;
  gThrowNext = failingAllocation < 0;
  gFailIn = failingAllocation;
  EXPECT_ANY_THROW(T::New());
  gFailIn = -1;
  gThrowNext = false;
  ASSERT_EQ(T::Count(), 1u);
  EXPECT_EQ(T::At(0), first) << "an earlier record was taken off the list";
  EXPECT_EQ(gAlive, alive) << "a record was leaked or destroyed";
  T::DestroyEach();
}

// Whatever step of making a record fails, the records made before it stay listed and alive.
TEST(RegistryTest, AFailedNewTakesBackOnlyWhatItAdded) {
  {
    SCOPED_TRACE("the record's constructor throws");
    FailTheSecondRecord<0>(-1);
  }
  {
    SCOPED_TRACE("new itself fails");
    FailTheSecondRecord<1>(0);
  }
  {
    SCOPED_TRACE("the list cannot grow");
    FailTheSecondRecord<2>(1);
  }
  EXPECT_EQ(gAlive, 0);
}

} // namespace
