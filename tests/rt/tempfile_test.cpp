// The owner of a temporary file: erased once, when its owner goes, unless it was released.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <utility>

#include "rt/file.hpp"
#include "sysfiles.hpp"

using testsupport::file_exists;

namespace {

// Each test gets a scratch directory holding a.tmp with the text "a" and b.tmp with "b"; a and b
// are their paths.
struct TempFileTest : testing::Test {
    systest::ScratchDir dir{"tempfile"};
    std::string a = dir.file("a.tmp", "a"), b = dir.file("b.tmp", "b");
};

} // namespace

// The owner erases its path at destruction, whether the scope ends normally or by an exception.
TEST_F(TempFileTest, ErasedAtScopeEndOnEveryWayOut) {
    {
        rt::TempFile t(a);
        EXPECT_EQ(t.path(), a);
        EXPECT_TRUE(t);
        EXPECT_TRUE(file_exists(a));
    }
    EXPECT_FALSE(file_exists(a));
    EXPECT_THROW(
        {
            rt::TempFile t(b);
            throw std::runtime_error("way out");
        },
        std::runtime_error);
    EXPECT_FALSE(file_exists(b));
}

TEST_F(TempFileTest, ReleasedFileStays) {
    {
        rt::TempFile t(a);
        // release hands back the path and empties the owner, so the destructor erases nothing; a
        // second release returns "".
        EXPECT_EQ(t.release(), a);
        EXPECT_EQ(t.path(), "");
        EXPECT_FALSE(t);
        EXPECT_EQ(t.release(), "");
    }
    EXPECT_EQ(testsupport::read_file(a), "a");
}

TEST_F(TempFileTest, EmptyPathHoldsNothing) {
    {
        rt::TempFile none, blank("");
        EXPECT_FALSE(none);
        EXPECT_FALSE(blank);
        // Moving one empty owner into another erases neither a nor b.
        none = std::move(blank);
    }
    EXPECT_TRUE(file_exists(a));
    EXPECT_TRUE(file_exists(b));
}

TEST_F(TempFileTest, MovedFromErasesNothing) {
    std::optional<rt::TempFile> from(std::in_place, a);
    {
        rt::TempFile to(std::move(*from));
        EXPECT_EQ(to.path(), a);
        EXPECT_EQ(from->path(), "");
    }
    EXPECT_FALSE(file_exists(a));
    // A new file under the name is no longer the moved-from owner's.
    dir.file("a.tmp", "again");
    from.reset();
    EXPECT_EQ(testsupport::read_file(a), "again");
}

// Move assignment erases the file held before (a) and takes over b. A self-move keeps b on disk
// and keeps its path.
TEST_F(TempFileTest, MoveAssignmentErasesTheFileHeldBefore) {
    rt::TempFile first(a), second(b);
    first = std::move(second);
    EXPECT_FALSE(file_exists(a));
    EXPECT_TRUE(file_exists(b));
    EXPECT_EQ(first.path(), b);
    rt::TempFile &same = first;
    first = std::move(same);
    EXPECT_TRUE(file_exists(b));
    EXPECT_EQ(first.path(), b);
}
