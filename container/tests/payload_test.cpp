#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include "container/payload.h"
#include "testing/temp_dir.h"
#include "win/handle.h"
#include "win/utf16.h"

using container::AppendPayload;
using container::ExtractPayload;
using testing_support::Bytes;
using testing_support::FileExists;
using testing_support::ReadFileBytes;
using testing_support::TempDir;
using testing_support::WriteFileBytes;

namespace {

const Bytes kTemplate = {'M', 'Z', 0x90, 0x00, 0x03, 0x00, 0x00, 0x00};

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes Trailer(int32_t n) {
  uint32_t u = uint32_t(n);
  return {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
}

Bytes Pattern(size_t size) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) b[i] = uint8_t(i * 7 + (i >> 9));
  return b;
}

win::FileHandle OpenShared(const std::string& path, DWORD access, DWORD share) {
  return win::FileHandle(CreateFileW(win::Widen(path).c_str(), access, share, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
}

// --- The writer -----------------------------------------------------------------------

struct AppendCase {
  const char* name;
  Bytes movie;
  Bytes trailer;  // what the file must end in
};

class AppendLayout : public ::testing::TestWithParam<AppendCase> {};

TEST_P(AppendLayout, AppendsMovieAndTrailerAndReadsBack) {
  const AppendCase& c = GetParam();
  TempDir dir;
  std::string movie = dir.File("movie.swf"), exe = dir.File("movie.exe"), out = dir.File("movie.QXM");
  ASSERT_TRUE(WriteFileBytes(movie, c.movie));
  ASSERT_TRUE(WriteFileBytes(exe, kTemplate));

  ASSERT_TRUE(AppendPayload(movie, exe));
  Bytes written = ReadFileBytes(exe);
  EXPECT_EQ(written, Concat(Concat(kTemplate, c.movie), c.trailer));

  ASSERT_TRUE(ExtractPayload(exe, out));
  EXPECT_EQ(ReadFileBytes(out), c.movie);
  EXPECT_EQ(ReadFileBytes(movie), c.movie) << "the movie is never changed";
}

INSTANTIATE_TEST_SUITE_P(
    Trailers, AppendLayout,
    ::testing::Values(AppendCase{"ThreeBytes", {0x41, 0x42, 0x43}, {0x07, 0x00, 0x00, 0x00}},
                      AppendCase{"Empty", {}, {0x04, 0x00, 0x00, 0x00}},
                      AppendCase{"OneMillion", Pattern(1000000), {0x44, 0x42, 0x0F, 0x00}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppendPayload, MissingProjectorIsNotCreated) {
  TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.File("a.swf"), {1, 2, 3}));
  EXPECT_FALSE(AppendPayload(dir.File("a.swf"), dir.File("a.exe")));
  EXPECT_FALSE(FileExists(dir.File("a.exe")));
}

TEST(AppendPayload, MissingMovieLeavesProjectorUnchanged) {
  TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.File("a.exe"), kTemplate));
  EXPECT_FALSE(AppendPayload(dir.File("a.swf"), dir.File("a.exe")));
  EXPECT_EQ(ReadFileBytes(dir.File("a.exe")), kTemplate);
}

TEST(AppendPayload, MovieHeldOpenByAnotherHandleIsRefused) {
  TempDir dir;
  std::string movie = dir.File("a.swf"), exe = dir.File("a.exe");
  ASSERT_TRUE(WriteFileBytes(movie, {1, 2, 3}));
  ASSERT_TRUE(WriteFileBytes(exe, kTemplate));
  {
    // Even a reader that shares reading blocks the writer, which shares nothing.
    win::FileHandle other = OpenShared(movie, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(other.Valid());
    EXPECT_FALSE(AppendPayload(movie, exe));
  }
  EXPECT_EQ(ReadFileBytes(exe), kTemplate);
  EXPECT_TRUE(AppendPayload(movie, exe)) << "works once the other handle is gone";
}

TEST(AppendPayload, ProjectorHeldOpenByAnotherHandleIsRefused) {
  TempDir dir;
  std::string movie = dir.File("a.swf"), exe = dir.File("a.exe");
  ASSERT_TRUE(WriteFileBytes(movie, {1, 2, 3}));
  ASSERT_TRUE(WriteFileBytes(exe, kTemplate));
  win::FileHandle other = OpenShared(exe, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(other.Valid());
  EXPECT_FALSE(AppendPayload(movie, exe));
  other.Close();
  EXPECT_EQ(ReadFileBytes(exe), kTemplate);
}

TEST(AppendPayload, SecondMovieIsTheOneExtracted) {
  TempDir dir;
  std::string first = dir.File("1.swf"), second = dir.File("2.swf"), exe = dir.File("p.exe");
  ASSERT_TRUE(WriteFileBytes(first, {0xAA, 0xBB}));
  ASSERT_TRUE(WriteFileBytes(second, {0x01, 0x02, 0x03, 0x04, 0x05}));
  ASSERT_TRUE(WriteFileBytes(exe, kTemplate));
  ASSERT_TRUE(AppendPayload(first, exe));
  ASSERT_TRUE(AppendPayload(second, exe));

  Bytes expected = Concat(Concat(Concat(Concat(kTemplate, {0xAA, 0xBB}), Trailer(6)), {1, 2, 3, 4, 5}), Trailer(9));
  EXPECT_EQ(ReadFileBytes(exe), expected);
  ASSERT_TRUE(ExtractPayload(exe, dir.File("out")));
  EXPECT_EQ(ReadFileBytes(dir.File("out")), (Bytes{1, 2, 3, 4, 5}));
}

// A movie whose length + 4 does not fit the signed trailer. A sparse file costs no disk.
TEST(AppendPayload, OversizeMovieIsRefusedBeforeAnyByteIsAppended) {
  TempDir dir;
  std::string movie = dir.File("huge.swf"), exe = dir.File("huge.exe");
  {
    win::FileHandle f(CreateFileW(win::Widen(movie).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(f.Valid());
    DWORD ignored = 0;
    DeviceIoControl(f.Get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
    LARGE_INTEGER size;
    size.QuadPart = container::kMaxMovieSize + 1;  // 2,147,483,644 bytes
    ASSERT_TRUE(SetFilePointerEx(f.Get(), size, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(f.Get()));
  }
  ASSERT_TRUE(WriteFileBytes(exe, kTemplate));
  EXPECT_FALSE(AppendPayload(movie, exe));
  EXPECT_EQ(ReadFileBytes(exe), kTemplate);
}

TEST(AppendPayload, PathsOutsideTheCodePage) {
  TempDir dir;
  std::string movie = dir.File("Фильм 映画.swf"), exe = dir.File("Фильм 映画.exe");
  ASSERT_TRUE(WriteFileBytes(movie, {9, 8, 7}));
  ASSERT_TRUE(WriteFileBytes(exe, kTemplate));
  ASSERT_TRUE(AppendPayload(movie, exe));
  ASSERT_TRUE(ExtractPayload(exe, dir.File("Фильм 映画.QXM")));
  EXPECT_EQ(ReadFileBytes(dir.File("Фильм 映画.QXM")), (Bytes{9, 8, 7}));
}

// --- The reader -----------------------------------------------------------------------

struct ExtractCase {
  const char* name;
  Bytes projector;
  bool ok;
  Bytes movie;  // the target's bytes when ok
};

Bytes Body() { return Concat(kTemplate, {0x10, 0x20, 0x30}); }  // 11 bytes before a trailer

class ExtractRange : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractRange, ReadsTheRangeTheTrailerNames) {
  const ExtractCase& c = GetParam();
  TempDir dir;
  std::string exe = dir.File("p.exe"), target = dir.File("p.QXM");
  ASSERT_TRUE(WriteFileBytes(exe, c.projector));
  EXPECT_EQ(ExtractPayload(exe, target), c.ok);
  if (c.ok) {
    EXPECT_EQ(ReadFileBytes(target), c.movie);
  } else {
    EXPECT_FALSE(FileExists(target)) << "a failed read writes no target";
  }
  EXPECT_EQ(ReadFileBytes(exe), c.projector);
}

INSTANTIATE_TEST_SUITE_P(
    Trailers, ExtractRange,
    ::testing::Values(
        ExtractCase{"EmptyMovie", Concat(Body(), Trailer(4)), true, {}},
        ExtractCase{"ThreeBytes", Concat(Body(), Trailer(7)), true, {0x10, 0x20, 0x30}},
        ExtractCase{"TemplateEndingInZeros", Concat(Body(), Trailer(0)), false, {}},
        ExtractCase{"BelowFour", Concat(Body(), Trailer(3)), false, {}},
        ExtractCase{"WholeFile", Concat(Body(), Trailer(15)), true, Body()},
        ExtractCase{"OnePastTheStart", Concat(Body(), Trailer(16)), false, {}},
        ExtractCase{"MinusOne", Concat(Body(), Trailer(-1)), false, {}},
        ExtractCase{"LargestTrailer", Concat(Body(), Trailer(0x7FFFFFFF)), false, {}},
        ExtractCase{"ShorterThanATrailer", {0x04, 0x00, 0x00}, false, {}},
        ExtractCase{"EmptyFile", {}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExtractPayload, MissingProjector) {
  TempDir dir;
  EXPECT_FALSE(ExtractPayload(dir.File("none.exe"), dir.File("out")));
  EXPECT_FALSE(FileExists(dir.File("out")));
}

TEST(ExtractPayload, ReplacesAnExistingTarget) {
  TempDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.File("p.exe"), Concat(Body(), Trailer(5))));
  ASSERT_TRUE(WriteFileBytes(dir.File("out"), Pattern(100)));
  ASSERT_TRUE(ExtractPayload(dir.File("p.exe"), dir.File("out")));
  EXPECT_EQ(ReadFileBytes(dir.File("out")), (Bytes{0x30}));
}

TEST(ExtractPayload, ReadsAProjectorOthersHaveOpen) {
  // A running program holds its own executable open; the reader shares with it.
  TempDir dir;
  std::string exe = dir.File("p.exe");
  ASSERT_TRUE(WriteFileBytes(exe, Concat(Body(), Trailer(7))));
  win::FileHandle other = OpenShared(exe, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(other.Valid());
  ASSERT_TRUE(ExtractPayload(exe, dir.File("out")));
  EXPECT_EQ(ReadFileBytes(dir.File("out")), (Bytes{0x10, 0x20, 0x30}));
}

TEST(ExtractPayload, TargetThatCannotBeWritten) {
  TempDir dir;
  std::string exe = dir.File("p.exe");
  ASSERT_TRUE(WriteFileBytes(exe, Concat(Body(), Trailer(7))));
  ASSERT_TRUE(CreateDirectoryW(win::Widen(dir.File("folder")).c_str(), nullptr));

  EXPECT_FALSE(ExtractPayload(exe, dir.File("missing\\p.QXM"))) << "a folder that doesn't exist";
  EXPECT_FALSE(FileExists(dir.File("missing")));
  EXPECT_FALSE(ExtractPayload(exe, dir.File("folder"))) << "a name taken by a folder";

  EXPECT_FALSE(ExtractPayload(exe, exe)) << "the projector itself, held open while it is read";
  EXPECT_EQ(ReadFileBytes(exe), Concat(Body(), Trailer(7)));
}

}  // namespace
