#pragma once

#include "accounts.h"
#include "company_store.h"
#include "http_exchange.h"
#include "sessions.h"
#include "work_queue.h"

#include <semaphore>

namespace pontelo::service {

// The shop owner's side: GET / (the login, the new-password form or the company's page),
// POST /entrar, POST /senha, POST /sair. Browsers only: posts from another site are refused, the
// session cookie is HttpOnly, SameSite=Strict and, over HTTPS, Secure.
class PanelRoutes final {
public:
  PanelRoutes(CompanyStore &store, Accounts &accounts, WorkQueue &queue, const Clock &clock)
      : store_(store), accounts_(accounts), queue_(queue), clock_(clock) {}

  // False when the request is not for these routes.
  bool handle(const HttpRequest &request, const Reply &reply);

private:
  HttpResponse show(const HttpRequest &request);
  void login(const HttpRequest &request, const Reply &reply);
  void changePassword(const HttpRequest &request, const Reply &reply);
  HttpResponse logout(const HttpRequest &request);
  // Runs the slow part off the network threads; 503 when the queue is full.
  void later(const Reply &reply, std::function<HttpResponse()> job);

  CompanyStore &store_;
  Accounts &accounts_;
  WorkQueue &queue_;
  const Clock &clock_;
  Sessions sessions_;
  LoginThrottle throttle_;
  // Each page holds its company's document and its parse while it is drawn; two at a time keeps
  // memory a small multiple of the largest document, however many browsers load at once.
  std::counting_semaphore<2> drawing_{2};
};

} // namespace pontelo::service
