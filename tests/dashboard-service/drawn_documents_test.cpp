#include "drawn_documents.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace pontelo::service {
namespace {

const DocumentIdentity kFirst{7, QStringLiteral("2025-06-02T09:30:00.000Z"), 120};

QString figuresNamed(const QString &name) {
  return QStringLiteral("<section>%1</section>").arg(name);
}

// Figures are found only under the very document it came from: a document with another row, time
// or size is another document.
TEST(DrawnDocuments, FindsAParseOnlyUnderItsOwnDocument) {
  DrawnDocuments drawn(4);
  drawn.keep(QStringLiteral("a@x.com"), kFirst, figuresNamed(QStringLiteral("primeiro")));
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
    const std::optional<QString> found = drawn.find(c.email, c.identity);
    ASSERT_EQ(found.has_value(), c.found);
    if (found) {
      EXPECT_EQ(*found, figuresNamed(QStringLiteral("primeiro")));
    }
  }
  // A newer document replaces the company's figures.
  const DocumentIdentity second{8, kFirst.receivedAt, 130};
  drawn.keep(QStringLiteral("a@x.com"), second, figuresNamed(QStringLiteral("segundo")));
  EXPECT_FALSE(drawn.find(QStringLiteral("a@x.com"), kFirst));
  EXPECT_EQ(*drawn.find(QStringLiteral("a@x.com"), second),
            figuresNamed(QStringLiteral("segundo")));
  EXPECT_EQ(drawn.size(), 1);
}

// However many companies are shown, the cache holds its capacity, dropping the one shown
// longest ago.
TEST(DrawnDocuments, HoldsAtMostItsCapacity) {
  DrawnDocuments drawn(2);
  drawn.keep(QStringLiteral("a@x.com"), kFirst, figuresNamed(QStringLiteral("a")));
  drawn.keep(QStringLiteral("b@x.com"), kFirst, figuresNamed(QStringLiteral("b")));
  ASSERT_TRUE(drawn.find(QStringLiteral("a@x.com"), kFirst)); // a is now the latest shown
  drawn.keep(QStringLiteral("c@x.com"), kFirst, figuresNamed(QStringLiteral("c")));
  EXPECT_EQ(drawn.size(), 2);
  EXPECT_TRUE(drawn.find(QStringLiteral("a@x.com"), kFirst));
  EXPECT_FALSE(drawn.find(QStringLiteral("b@x.com"), kFirst));
  EXPECT_TRUE(drawn.find(QStringLiteral("c@x.com"), kFirst));

  for (int i = 0; i < 1000; ++i)
    drawn.keep(QStringLiteral("loja%1@x.com").arg(i), kFirst, figuresNamed(QString::number(i)));
  EXPECT_EQ(drawn.size(), 2);
}

// Pages are drawn on several threads at once: each finds either nothing or the figures of exactly
// the document it asked for.
TEST(DrawnDocuments, ServesSeveralThreadsAtOnce) {
  DrawnDocuments drawn(8);
  std::vector<std::thread> threads;
  std::atomic<int> wrong = 0;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        const QString email = QStringLiteral("loja%1@x.com").arg(i % 12);
        const DocumentIdentity identity{i % 5, kFirst.receivedAt, t};
        const QString name = QStringLiteral("%1-%2-%3").arg(email).arg(i % 5).arg(t);
        if (const auto found = drawn.find(email, identity); found && *found != figuresNamed(name))
          ++wrong;
        drawn.keep(email, identity, figuresNamed(name));
      }
    });
  for (std::thread &thread : threads)
    thread.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_LE(drawn.size(), 8);
}

} // namespace
} // namespace pontelo::service
