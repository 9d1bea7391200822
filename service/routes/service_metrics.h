#pragma once

#include "mail_counts.h"
#include "store_values.h"

#include <QByteArray>
#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace pontelo::service {

// Why a document post answered "0".
enum class Refusal { NotADocument, NotRegistered, WrongKey, StoreFailed };

// A queue's name and how many jobs wait in it.
struct QueueDepth {
  std::string name;
  std::size_t depth = 0;
};

// What the service counts for its operators, safe to count from any thread; exposition() writes it
// in the Prometheus text format. Companies appear only under their opaque labels.
class ServiceMetrics final {
public:
  void documentStored() { ++stored_; }
  void documentRefused(Refusal why) { ++refused_[std::size_t(why)]; }
  void loginRefused() { ++loginsRefused_; }
  void loginSlowed() { ++loginsSlowed_; }
  // What this process's outbox counts.
  MailCounts &mail() { return mail_; }
  // A company page drawn rather than sent as it was kept.
  void pageDrawn() { ++pagesDrawn_; }
  // How long one call of the store took.
  void storeTook(std::chrono::steady_clock::duration spent);

  QByteArray exposition(const std::vector<QueueDepth> &queues, const QList<DocumentAge> &ages,
                        const QDateTime &now) const;

private:
  static constexpr std::array<double, 11> kBounds{0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                  0.1,   0.25,   0.5,   1.0,  2.5};
  std::atomic<std::uint64_t> stored_ = 0;
  std::array<std::atomic<std::uint64_t>, 4> refused_{};
  std::atomic<std::uint64_t> loginsRefused_ = 0;
  std::atomic<std::uint64_t> loginsSlowed_ = 0;
  std::atomic<std::uint64_t> pagesDrawn_ = 0;
  std::array<std::atomic<std::uint64_t>, kBounds.size()> storeBuckets_{}; // not cumulative
  std::atomic<std::uint64_t> storeCalls_ = 0;
  std::atomic<std::uint64_t> storeMicroseconds_ = 0;
  MailCounts mail_;
};

} // namespace pontelo::service
