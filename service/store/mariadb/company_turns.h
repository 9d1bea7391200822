#pragma once

#include <QSet>
#include <QString>
#include <condition_variable>
#include <mutex>

namespace pontelo::service {

// One post of a company at a time in this process. A post whose answer's deadline went by is
// still committing when the till sends it again; on a cluster node, a second attempt beside a
// commit held up by a node's loss was seen to keep the post twice, though the first held the
// company's row. Taking turns, the second reads the day after the first ended, and finds it the
// day's last.
class CompanyTurns final {
public:
  // The company's turn, held while it lives; raises StoreError when the company's earlier post
  // keeps it longer than a row's lock may be waited for.
  class Turn final {
  public:
    Turn(CompanyTurns &turns, const QString &company);
    ~Turn();
    Turn(const Turn &) = delete;
    Turn &operator=(const Turn &) = delete;

  private:
    CompanyTurns &turns_;
    QString company_;
  };

private:
  std::mutex guard_;
  std::condition_variable freed_;
  QSet<QString> busy_;
};

} // namespace pontelo::service
