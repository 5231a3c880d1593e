// The run-time library loader: a table filled by name, left alone on every failure, one error
// message, and a shared library loaded once with its first answer kept.
#include <gtest/gtest.h>

#include <math.h>

#include <string>

#include "platform/base/loader.h"

namespace {

// The maths library stands in for the platform's: it is on every machine, and its Bessel
// functions are plain C functions that C++ does not overload.
constexpr base::RuntimeLibrary kMaths{"the maths library", "libm.so.6"};
constexpr base::RuntimeLibrary kNowhere{"nothing", "libveltrax-no-such-library.so.0"};

#define MATHS_FUNCTIONS(X) X(j0) X(j1)
VELTRAX_LIBRARY_FUNCTIONS(MathsFunctions, MATHS_FUNCTIONS)

// A table with one name the library does not export, written out as the macro would write it.
struct WithMissing {
    double (*j0)(double) = nullptr;
    double (*absent)(double) = nullptr;
    template <typename Visit>
    void forEach(Visit&& visit)
    {
        visit("j0", j0);
        visit("veltrax_no_such_function", absent);
    }
};

double Sentinel(double)
{
    return -1;
}

TEST(Loader, FillsTheTableByName)
{
    MathsFunctions maths;
    std::string error;
    base::Library library = base::OpenLibrary(kMaths, maths, error);
    ASSERT_TRUE(library) << error;
    EXPECT_EQ(error, "");
    ASSERT_NE(maths.j0, nullptr);
    ASSERT_NE(maths.j1, nullptr);
    // Each pointer is its own function, not the first one found.
    EXPECT_DOUBLE_EQ(maths.j0(0.0), 1.0);
    EXPECT_DOUBLE_EQ(maths.j1(0.0), 0.0);
}

TEST(Loader, AFailureLeavesTheTableAsItWasAndSaysWhyInOneLine)
{
    struct Case {
        const char* what;
        const base::RuntimeLibrary* library;
        bool missingFunction;
        std::string error;  // the whole message, or its beginning for the dynamic loader's own
    } cases[] = {
        {"no such file", &kNowhere, false, "cannot load nothing: libveltrax-no-such-library.so.0"},
        {"a function missing", &kMaths, true,
         "cannot load the maths library: libm.so.6 has no veltrax_no_such_function"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WithMissing table;
        table.j0 = Sentinel;
        table.absent = Sentinel;
        std::string error;
        base::Library library = base::OpenLibrary(*c.library, table, error);
        EXPECT_FALSE(library);
        EXPECT_EQ(table.j0, &Sentinel);
        EXPECT_EQ(table.absent, &Sentinel);
        EXPECT_EQ(error.find('\n'), std::string::npos);
        if (c.missingFunction)
            EXPECT_EQ(error, c.error);
        else
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(Loader, ASharedLibraryIsLoadedOnceAndKeepsItsFirstAnswer)
{
    static base::SharedLibrary<MathsFunctions> maths{kMaths};
    static base::SharedLibrary<MathsFunctions> nowhere{kNowhere};
    EXPECT_FALSE(maths.loaded());
    EXPECT_EQ(maths->j0, nullptr);
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        std::string error;
        EXPECT_TRUE(maths.load(error));
        EXPECT_EQ(error, "");
        EXPECT_TRUE(maths.loaded());
        ASSERT_NE(maths->j0, nullptr);
        EXPECT_DOUBLE_EQ(maths->j0(0.0), 1.0);

        // Every attempt after the first gives the first one's error again.
        std::string missing;
        EXPECT_FALSE(nowhere.load(missing));
        EXPECT_FALSE(nowhere.loaded());
        EXPECT_EQ(missing.rfind("cannot load nothing: ", 0), 0u) << missing;
        EXPECT_EQ(nowhere->j0, nullptr);
    }
}

}  // namespace
