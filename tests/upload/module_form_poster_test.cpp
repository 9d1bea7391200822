#include "common/error.h"
#include "post/module_form_poster.h"
#include "service_test.h"
#include "support/test_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <optional>
#include <vector>

namespace pontelo::test {
namespace {

const QString kBuiltModule = QStringLiteral(PONTELO_BUILD_DIR "/pontelo-post-curl.so");

QString moduleIn(const QTemporaryDir &folder) {
  return folder.filePath(QStringLiteral("pontelo-post-curl.so"));
}

using ModuleFormPosterTest = ServiceTest;

// As the installed program finds it: not beside the executable, but in the second folder.
TEST_F(ModuleFormPosterTest, PostsThroughTheModuleOfTheFirstFolderThatHoldsOne) {
  const QTemporaryDir empty;
  ModuleFormPoster poster({empty.path(), QStringLiteral(PONTELO_BUILD_DIR)}, trusting(), nullptr,
                          nullptr);
  const QString token = newToken();
  EXPECT_EQ(poster.post(testPath(https(), token, "corpo=1"), {{"a", "b"}}).toStdString(), "1");
  EXPECT_TRUE(received(token));
}

// A module that cannot be loaded fails the post with the reason and the folder it was looked for
// in, sends nothing, and the post after the module is put back goes through.
TEST_F(ModuleFormPosterTest, AModuleThatDoesNotLoadFailsThePostUntilItIsPutBack) {
  const QByteArray built = fileBytes(kBuiltModule);
  ASSERT_GT(built.size(), 65536);
  struct Case {
    const char *what;
    std::optional<QByteArray> content;
  };
  const std::vector<Case> cases{
      {"missing", std::nullopt},
      {"empty", QByteArray()},
      // Its headers whole, its code gone.
      {"cut short", built.left(4096)},
      {"not a library", "#!/bin/sh\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const QTemporaryDir folder;
    if (c.content)
      writeFile(moduleIn(folder), *c.content);
    ModuleFormPoster poster({folder.path()}, trusting(), nullptr, nullptr);
    const QString lost = newToken();
    try {
      poster.post(testPath(http(), lost, "corpo=1"), {{"a", "b"}});
      ADD_FAILURE() << "posted without a module";
    } catch (const Error &error) {
      EXPECT_TRUE(error.message().startsWith(
          QStringLiteral("Não foi possível carregar o cliente HTTP (pontelo-post-curl.so): ")))
          << error.message().toStdString();
      EXPECT_TRUE(error.message().contains(folder.path())) << error.message().toStdString();
    }
    EXPECT_FALSE(received(lost));

    QFile::remove(moduleIn(folder));
    ASSERT_TRUE(QFile::copy(kBuiltModule, moduleIn(folder)));
    const QString token = newToken();
    EXPECT_EQ(poster.post(testPath(http(), token, "corpo=1"), {{"a", "b"}}).toStdString(), "1");
  }
}

} // namespace
} // namespace pontelo::test
