#include "parsed_documents.h"

#include <QJsonObject>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace pontelo::service {
namespace {

const DocumentIdentity kFirst{7, QStringLiteral("2025-06-02T09:30:00.000Z"), 120};

QJsonObject parseNamed(const QString &name) {
  return QJsonObject{{QStringLiteral("nome"), name}};
}

// A parse is found only under the very document it came from: a document with another row, time
// or size is another document.
TEST(ParsedDocuments, FindsAParseOnlyUnderItsOwnDocument) {
  ParsedDocuments parsed(4);
  parsed.keep(QStringLiteral("a@x.com"), kFirst, parseNamed(QStringLiteral("primeiro")));
  struct Case {
    const char *what;
    QString email;
    DocumentIdentity identity;
    bool found;
  };
  const Case cases[] = {
      {"the same document", "a@x.com", kFirst, true},
      {"another company", "b@x.com", kFirst, false},
      {"a newer row", "a@x.com", {8, kFirst.receivedAt, kFirst.bytes}, false},
      {"another time", "a@x.com", {7, "2025-06-02T09:31:00.000Z", kFirst.bytes}, false},
      {"other bytes", "a@x.com", {7, kFirst.receivedAt, 121}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<QJsonObject> found = parsed.find(c.email, c.identity);
    ASSERT_EQ(found.has_value(), c.found);
    if (found) {
      EXPECT_EQ((*found)[u"nome"].toString(), QStringLiteral("primeiro"));
    }
  }
  // A newer document replaces the company's parse.
  const DocumentIdentity second{8, kFirst.receivedAt, 130};
  parsed.keep(QStringLiteral("a@x.com"), second, parseNamed(QStringLiteral("segundo")));
  EXPECT_FALSE(parsed.find(QStringLiteral("a@x.com"), kFirst));
  EXPECT_EQ((*parsed.find(QStringLiteral("a@x.com"), second))[u"nome"].toString(),
            QStringLiteral("segundo"));
  EXPECT_EQ(parsed.size(), 1);
}

// However many companies are shown, the cache holds its capacity, dropping the one shown
// longest ago.
TEST(ParsedDocuments, HoldsAtMostItsCapacity) {
  ParsedDocuments parsed(2);
  parsed.keep(QStringLiteral("a@x.com"), kFirst, parseNamed(QStringLiteral("a")));
  parsed.keep(QStringLiteral("b@x.com"), kFirst, parseNamed(QStringLiteral("b")));
  ASSERT_TRUE(parsed.find(QStringLiteral("a@x.com"), kFirst)); // a is now the latest shown
  parsed.keep(QStringLiteral("c@x.com"), kFirst, parseNamed(QStringLiteral("c")));
  EXPECT_EQ(parsed.size(), 2);
  EXPECT_TRUE(parsed.find(QStringLiteral("a@x.com"), kFirst));
  EXPECT_FALSE(parsed.find(QStringLiteral("b@x.com"), kFirst));
  EXPECT_TRUE(parsed.find(QStringLiteral("c@x.com"), kFirst));

  for (int i = 0; i < 1000; ++i)
    parsed.keep(QStringLiteral("loja%1@x.com").arg(i), kFirst, parseNamed(QString::number(i)));
  EXPECT_EQ(parsed.size(), 2);
}

// Pages are drawn on several threads at once: each finds either nothing or the parse of exactly
// the document it asked for.
TEST(ParsedDocuments, ServesSeveralThreadsAtOnce) {
  ParsedDocuments parsed(8);
  std::vector<std::thread> threads;
  std::atomic<int> wrong = 0;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        const QString email = QStringLiteral("loja%1@x.com").arg(i % 12);
        const DocumentIdentity identity{i % 5, kFirst.receivedAt, t};
        const QString name = QStringLiteral("%1-%2-%3").arg(email).arg(i % 5).arg(t);
        if (const auto found = parsed.find(email, identity);
            found && (*found)[u"nome"].toString() != name)
          ++wrong;
        parsed.keep(email, identity, parseNamed(name));
      }
    });
  for (std::thread &thread : threads)
    thread.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_LE(parsed.size(), 8);
}

} // namespace
} // namespace pontelo::service
