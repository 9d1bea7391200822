#pragma once

#include "accounts.h"
#include "company_store.h"
#include "drawn_documents.h"
#include "drawn_pages.h"
#include "http_exchange.h"
#include "login_throttle.h"
#include "mail_routes.h"
#include "sales_trends.h"
#include "service_metrics.h"
#include "sessions.h"
#include "trusted_device.h"
#include "work_queue.h"

#include <semaphore>

namespace pontelo::service {

// The shop owner's side: the login, the new-password form, the company's page and its stored
// days, and the window that lets a reinstalled program bind its new key for a short while; the
// paths are serviceRoutes' rows. Browsers only: posts from another site are refused, the session
// and trusted-device cookies are HttpOnly, SameSite=Strict and, over HTTPS, Secure.
class PanelRoutes final {
public:
  PanelRoutes(CompanyStore &store, Accounts &accounts, Sessions &sessions,
              const LoginThrottle &throttle, const TrustedDevices &devices, WorkQueue &queue,
              ServiceMetrics &metrics, const Clock &clock, MailRoutes *mail = nullptr)
      : store_(store), accounts_(accounts), sessions_(sessions), throttle_(throttle),
        devices_(devices), queue_(queue), metrics_(metrics), clock_(clock), mail_(mail) {}

  // The handlers. Every answer carries the headers that guard a page of figures; posts from
  // another site are refused.
  // The login, the new-password form or the page, slow for a large document, so the caller draws
  // it off the network threads.
  HttpResponse onPage(const HttpRequest &request);
  // The stored days' sales as CSV, for the same session as the page.
  HttpResponse onDaysCsv(const HttpRequest &request);
  void onLogin(const HttpRequest &request, const Reply &reply);
  void onPasswordChange(const HttpRequest &request, const Reply &reply);
  void onLogout(const HttpRequest &request, const Reply &reply);
  void onNewInstallation(const HttpRequest &request, const Reply &reply);
  // The owner chooses the shop's zone among Brazil's.
  void onTimeZone(const HttpRequest &request, const Reply &reply);
  // The owner's e-mails (only with a mail server): the controls' form, and the links the mails
  // carry, whose signature is their authority.
  bool mailOffered() const { return mail_ != nullptr; }
  void onMailChoices(const HttpRequest &request, const Reply &reply);
  HttpResponse onMailConfirmation(const HttpRequest &request);
  HttpResponse onUnsubscribePage(const HttpRequest &request);
  HttpResponse onUnsubscribe(const HttpRequest &request);

  // Whether the request carries a session: without one, the page is the login alone.
  static bool hasSession(const HttpRequest &request);
  // The login page with a message, guarded, for answers given without the store.
  static HttpResponse messagePage(int status, const char *message);

private:
  HttpResponse show(const HttpRequest &request);
  HttpResponse daysCsv(const HttpRequest &request);
  std::shared_ptr<const DrawnPage> draw(CompanyView view, const PageInputs &inputs);
  void login(const HttpRequest &request, const Reply &reply);
  void changePassword(const HttpRequest &request, const Reply &reply);
  bool claimCodeStep() const;
  HttpResponse logout(const HttpRequest &request);
  HttpResponse openNewInstallation(const HttpRequest &request);
  HttpResponse chooseZone(const HttpRequest &request);
  // Runs the slow part off the network threads; 503 when the queue is full.
  void later(const Reply &reply, std::function<HttpResponse()> job);
  std::optional<QString> newestFigures(const QString &email);

  CompanyStore &store_;
  Accounts &accounts_;
  Sessions &sessions_;
  const LoginThrottle &throttle_;
  const TrustedDevices &devices_;
  WorkQueue &queue_;
  ServiceMetrics &metrics_;
  const Clock &clock_;
  MailRoutes *mail_;
  // Enough for every company a busy service shows within a few minutes; the figures of one are
  // some tens of kibibytes.
  DrawnDocuments drawn_{512};
  // The pages as sent, for as many companies; a page is some tens of kibibytes plain and a few
  // deflated.
  DrawnPages pages_{512, 64 * 1024 * 1024};
  std::counting_semaphore<2> drawing_{2};
};

} // namespace pontelo::service
