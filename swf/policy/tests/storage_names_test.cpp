// Saved data stays inside the projector's own folder, and within its quota.
#include "swf/policy/storage_names.h"

#include <gtest/gtest.h>

namespace swf::policy {
namespace {

struct Case {
  const char* name;
  const char* localPath;
  const char* file;  // null: refused
};

TEST(SharedObjects, NamesAndPathsStayInsideTheProjectorsFolder) {
  const Case cases[] = {
      {"savegame", "", "savegame.sol"},
      {"savegame", "/", "savegame.sol"},
      {"hiscores", "/games/tetris", "games\\tetris\\hiscores.sol"},
      {"a/b", "", nullptr},
      {"a\\b", "", nullptr},
      {"..", "", nullptr},
      {"save", "/../..", nullptr},
      {"save", "a/../../b", nullptr},
      {"CON", "", nullptr},
      {"save", "/nul/", nullptr},
      {"save:stream", "", nullptr},
      {"save.", "", nullptr},
      {"", "", nullptr},
      {"save", "/a/b/c/d/e/f/g/h/i", nullptr},
      {"save", "C:/Windows", nullptr},
  };
  for (const Case& c : cases) {
    StorageFile got = SharedObjectFile(c.name, c.localPath);
    if (c.file) {
      EXPECT_TRUE(got.allowed) << c.name << " " << c.localPath << ": " << got.refusal;
      EXPECT_EQ(got.relativePath, c.file);
    } else {
      EXPECT_FALSE(got.allowed) << c.name << " " << c.localPath << " reached " << got.relativePath;
    }
  }
  EXPECT_FALSE(SharedObjectFile(std::string(kMaxSharedObjectName + 1, 's'), "").allowed);
  EXPECT_FALSE(SharedObjectFile(std::string("s\0t", 3), "").allowed);
}

TEST(SharedObjects, TheProjectorsFolderNameIsOneSafeName) {
  EXPECT_EQ(ProjectorStorageFolder("Game.exe"), "Game.exe");
  EXPECT_EQ(ProjectorStorageFolder("..\\..\\x"), ".._.._x");
  EXPECT_EQ(ProjectorStorageFolder(".."), "_");
  EXPECT_EQ(ProjectorStorageFolder("CON"), "_CON");
  EXPECT_EQ(ProjectorStorageFolder("a:b*c."), "a_b_c");
  EXPECT_EQ(ProjectorStorageFolder(std::string(500, 'x')).size(), 100u);
}

TEST(SharedObjects, AProjectorStoresAtMostItsQuota) {
  EXPECT_TRUE(WithinQuota(0, 0, kStorageQuotaBytes));
  EXPECT_FALSE(WithinQuota(0, 0, kStorageQuotaBytes + 1));
  EXPECT_FALSE(WithinQuota(kStorageQuotaBytes, 0, 1));
  EXPECT_TRUE(WithinQuota(kStorageQuotaBytes, 1000, 1000)) << "rewriting a file at the same size";
  EXPECT_FALSE(WithinQuota(UINT64_MAX, 0, 1));
}

}  // namespace
}  // namespace swf::policy
