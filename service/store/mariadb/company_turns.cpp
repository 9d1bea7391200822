/*
 * Keeps a set of busy companies under one mutex: a Turn waits for its company to leave the set,
 * adds it, and removes it when destroyed.
 */
#include "company_turns.h"

#include "store_database.h"

#include <chrono>

namespace pontelo::service {
namespace {

// As long as the server lets a statement wait for a row's lock.
constexpr std::chrono::seconds kTurnWait{10};

} // namespace

CompanyTurns::Turn::Turn(CompanyTurns &turns, const QString &company)
    : turns_(turns), company_(company) {
  std::unique_lock lock(turns_.guard_);
  if (!turns_.freed_.wait_for(lock, kTurnWait, [&] { return !turns_.busy_.contains(company_); }))
    throw StoreError(QStringLiteral("outro envio desta empresa segue no banco do painel há %1 s "
                                    "neste processo (confira se o banco está lento ou preso); o "
                                    "programa envia de novo no próximo ciclo")
                         .arg(kTurnWait.count()),
                     false);
  turns_.busy_.insert(company_);
}

CompanyTurns::Turn::~Turn() {
  {
    const std::lock_guard lock(turns_.guard_);
    turns_.busy_.remove(company_);
  }
  // Waiters for different companies share this condition variable, so waking just one could pick a
  // company still busy and leave the freed one's waiter asleep.
  turns_.freed_.notify_all();
}

} // namespace pontelo::service
