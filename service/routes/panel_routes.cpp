/*
 * Serves the owner's browser: login, password change, logout, the company's page, its CSV and the
 * settings forms. The public handlers wrap private ones: posts pass through browserPost, which
 * refuses other sites, and answers leave through guarded with their protective headers. Login and
 * password change hand the account work to the queue through later and reply from there, while the
 * other handlers answer on the calling thread. For the page, show works out the inputs and looks
 * in pages_; on a miss draw builds it, with newestFigures supplying the figures from drawn_ or
 * from the stored document.
 */
#include "panel_routes.h"

#include "common/error.h"
#include "company_history.h"
#include "company_page.h"
#include "days_csv.h"
#include "email_address.h"
#include "form_body.h"
#include "gzip_pieces.h"
#include "login_pages.h"
#include "shop_zones.h"

#include <QScopeGuard>
#include <QTimeZone>
#include <algorithm>
#include <spdlog/spdlog.h>

namespace pontelo::service {
namespace {

const std::string kCookie = "sessao";

std::string sessionToken(const HttpRequest &request) {
  return request.cookie(kCookie);
}

// A maxAge of 0 makes the browser drop the cookie, which is how logout uses it. The removal must
// carry the same name and path as the cookie that was set, so both are built here. Secure is added
// only over HTTPS, because browsers do not accept such a cookie from a plain HTTP site.
std::string cookie(bool https, const QString &token, int maxAge) {
  return kCookie + '=' + token.toStdString() + "; Path=/; Max-Age=" + std::to_string(maxAge) +
         "; HttpOnly; SameSite=Strict" + (https ? "; Secure" : "");
}

// A browser says where a post comes from: Sec-Fetch-Site in current ones, Origin in older ones;
// a post from another site is refused. Clients that say neither are not browsers, and the
// SameSite=Strict cookie never rides along with theirs.
bool sameOrigin(const HttpRequest &request) {
  // When this header is present it decides alone and Origin is not looked at. "same-site", a
  // sibling subdomain, is refused like "cross-site"; "none" means that the user started the
  // request, not a page.
  const std::string site = request.header("Sec-Fetch-Site");
  if (!site.empty())
    return site == "same-origin" || site == "none";
  const std::string origin = request.header("Origin");
  return origin.empty() ||
         origin == (request.https ? "https://" : "http://") + request.header("Host");
}

HttpResponse page(int status, const QByteArray &html) {
  HttpResponse response = HttpResponse::html(html);
  response.status = status;
  return response;
}

// The name is compared exactly, so "cache-control" would not be found as "Cache-Control"; code
// here must keep to one spelling.
bool hasHeader(const HttpResponse &response, const std::string &name) {
  return std::any_of(response.headers.begin(), response.headers.end(),
                     [&](const auto &header) { return header.first == name; });
}

// Pages that hold a company's figures are never framed or given scripts, and never stored but by
// the browser that asked, and then only to be asked about again (revalidated).
HttpResponse guarded(HttpResponse response) {
  // Answers from revalidated already have their Cache-Control, and a second one with no-store
  // would stop the browser from keeping the copy it is meant to ask about.
  if (!hasHeader(response, "Cache-Control"))
    response.headers.emplace_back("Cache-Control", "no-store");
  // These headers are appended without a check, so a response should pass through here once only.
  response.headers.emplace_back("X-Content-Type-Options", "nosniff");
  response.headers.emplace_back("Referrer-Policy", "same-origin");
  // form-action and frame-ancestors do not fall back to default-src, so they have to be named.
  // Scripts have no entry of their own and are blocked by 'none'.
  response.headers.emplace_back("Content-Security-Policy",
                                "default-src 'none'; style-src 'unsafe-inline'; "
                                "form-action 'self'; frame-ancestors 'none'");
  return response;
}

// The owner's browser keeps the page or the CSV, and asks each time whether it is still current:
// an unchanged one is answered 304 without its bytes.
HttpResponse revalidated(const HttpRequest &request, HttpResponse response,
                         const TaggedBody &body) {
  response.headers.emplace_back("Cache-Control", "private, no-cache");
  // The same path gives different content for different sessions, so a kept answer must not be
  // used again under another cookie.
  response.headers.emplace_back("Vary", "Cookie");
  return taggedAnswer(request, std::move(response), body);
}

// Runs a browser's post with its answers guarded, unless it comes from another site.
void browserPost(const HttpRequest &request, const Reply &reply,
                 const std::function<void(const Reply &)> &run) {
  // The reply is captured by copy because login and changePassword answer from a queued job, after
  // this function has returned and its references are gone.
  const Reply guardedReply = [reply](HttpResponse response) {
    reply(guarded(std::move(response)));
  };
  if (!sameOrigin(request)) {
    guardedReply(HttpResponse::text(403, "Pedido de outro site recusado."));
    return;
  }
  run(guardedReply);
}

} // namespace

// Only tells that the cookie is there, not that its session still exists: an expired token also
// gives true, and the lookup that follows must settle it.
bool PanelRoutes::hasSession(const HttpRequest &request) {
  return !sessionToken(request).empty();
}

HttpResponse PanelRoutes::messagePage(int status, const char *message) {
  return guarded(page(status, loginPage(QString::fromUtf8(message))));
}

HttpResponse PanelRoutes::onPage(const HttpRequest &request) {
  return guarded(show(request));
}

void PanelRoutes::onLogin(const HttpRequest &request, const Reply &reply) {
  browserPost(request, reply, [&](const Reply &answer) { login(request, answer); });
}

void PanelRoutes::onPasswordChange(const HttpRequest &request, const Reply &reply) {
  browserPost(request, reply, [&](const Reply &answer) { changePassword(request, answer); });
}

void PanelRoutes::onLogout(const HttpRequest &request, const Reply &reply) {
  browserPost(request, reply, [&](const Reply &answer) { answer(logout(request)); });
}

void PanelRoutes::onNewInstallation(const HttpRequest &request, const Reply &reply) {
  browserPost(request, reply, [&](const Reply &answer) { answer(openNewInstallation(request)); });
}

void PanelRoutes::onTimeZone(const HttpRequest &request, const Reply &reply) {
  browserPost(request, reply, [&](const Reply &answer) { answer(chooseZone(request)); });
}

// Needs mail_ to be set, like the three handlers after it that answer for mails; callers must ask
// mailOffered() first.
void PanelRoutes::onMailChoices(const HttpRequest &request, const Reply &reply) {
  browserPost(request, reply, [&](const Reply &answer) {
    answer(mail_->onChoices(request, sessionToken(request)));
  });
}

HttpResponse PanelRoutes::onMailConfirmation(const HttpRequest &request) {
  return guarded(mail_->onConfirmation(request));
}

HttpResponse PanelRoutes::onUnsubscribePage(const HttpRequest &request) {
  return guarded(mail_->onUnsubscribePage(request));
}

HttpResponse PanelRoutes::onUnsubscribe(const HttpRequest &request) {
  return guarded(mail_->onUnsubscribe(request));
}

HttpResponse PanelRoutes::onDaysCsv(const HttpRequest &request) {
  return guarded(daysCsv(request));
}

HttpResponse PanelRoutes::daysCsv(const HttpRequest &request) {
  const std::optional<Session> session =
      sessions_.find(QString::fromStdString(sessionToken(request)));
  // A session that still has to change its password gets no figures; the same test guards the zone
  // and new-installation forms.
  if (!session || session->mustChangePassword)
    return page(401, loginPage(QStringLiteral("Entre de novo.")));
  HttpResponse response;
  response.contentType = "text/csv; charset=utf-8";
  response.headers.emplace_back("Content-Disposition",
                                "attachment; filename=\"vendas-por-dia.csv\"");
  const QByteArray csv = storedDaysCsv(store_.dailySales(session->email));
  // The tag is computed from the plain CSV, while compression sits in a function and costs nothing
  // until that is called. The functions hold their own copy of csv, which shares its bytes, so
  // they do not depend on this call's locals.
  return revalidated(request, std::move(response),
                     {bytesTag(csv), [csv] { return csv; },
                      [csv] {
                        const GzipPiece whole = compressedPiece(csv);
                        return gzipBody({&whole});
                      }});
}

HttpResponse PanelRoutes::show(const HttpRequest &request) {
  // The session and what keys its company's page, in one read of the store.
  const std::optional<PageState> state =
      hasSession(request)
          ? store_.pageState(QString::fromStdString(sessionToken(request)), clock_.now())
          : std::nullopt;
  if (!state)
    return HttpResponse::html(loginPage(QString()));
  const QString &email = state->session.email;
  if (state->session.mustChangePassword)
    return HttpResponse::html(
        newPasswordPage(email, claimCodeStep(), Accounts::passwordRule(), QString()));
  // Times on the page are the shop's.
  const QDateTime now = clock_.now().toTimeZone(state->zone);
  const std::optional<Account> &account = state->account;
  CompanyView view{email,
                   state->registration,
                   account && !account->keyDigest.isEmpty(),
                   account ? account->newInstallationUntil : QDateTime(),
                   {},
                   std::nullopt,
                   now,
                   std::nullopt};
  // The mail settings must be in the view before pageSettings(view) is called below, since its
  // result is part of the key that a kept page is found by.
  if (mail_)
    view.mail = store_.mailSettings(email);
  // The day is taken after the change of zone: 01:30 UTC on the 5th is 22:30 on the 4th in a UTC-3
  // shop, so the key keeps the 4th until the shop's own midnight.
  const PageInputs inputs{state->document, now.date(), pageSettings(view)};
  std::shared_ptr<const DrawnPage> drawn = pages_.find(email, inputs);
  if (!drawn)
    drawn = draw(std::move(view), inputs);
  // The clock words are put in for each request, so a kept page can be shown again later with the
  // right time.
  return revalidated(request, HttpResponse::html({}), pageBody(drawn, now));
}

// Two pages at a time: each holds its company's document and its parse while it is drawn.
std::shared_ptr<const DrawnPage> PanelRoutes::draw(CompanyView view, const PageInputs &inputs) {
  drawing_.acquire();
  // Releases the place on every way out, including an exception from the store; a place that was
  // not given back would leave one drawing fewer until restart.
  const auto turnDone = qScopeGuard([this] { drawing_.release(); });
  if (std::shared_ptr<const DrawnPage> drawn = pages_.find(view.email, inputs))
    return drawn; // drawn by another request while this one waited
  QList<QDateTime> arrivals;
  // Without a document the history and figures are not read, and the page is drawn with
  // view.figures still empty.
  if (inputs.document) {
    arrivals = store_.arrivals(view.email, 20);
    view.figures = newestFigures(view.email);
  }
  std::shared_ptr<const DrawnPage> drawn = drawnPage(view, inputs, std::move(arrivals));
  metrics_.pageDrawn();
  pages_.keep(view.email, drawn);
  return drawn;
}

// Reads the small identity first, so that the document's body and the sales history are loaded
// only when drawn_ lacks the figures. Gives nullopt when the company has no document.
std::optional<QString> PanelRoutes::newestFigures(const QString &email) {
  const std::optional<DocumentIdentity> identity = store_.lastDocumentIdentity(email);
  if (!identity)
    return std::nullopt;
  if (std::optional<QString> kept = drawn_.find(email, *identity))
    return kept;
  // Read again whatever is newest now: a post may have arrived since the identity was read.
  const std::optional<StoredDocument> document = store_.lastDocument(email);
  if (!document)
    return std::nullopt;
  const QString figures = documentFigures(
      document->body, salesHistory(store_, email, *document, store_.companyZone(email)));
  // Kept under the identity that came with the body just read, not the one read at the start;
  // otherwise a newer document's figures could be filed under the older identity.
  drawn_.keep(email, document->identity, figures);
  return figures;
}

// The job runs after the handler has returned, so callers copy what they need from the request
// into it. StoreError is caught before the general case because it is worth trying again and gets
// a 503 page, while other exceptions give a plain 500. When the queue takes no more, the reply is
// made here on the calling thread.
void PanelRoutes::later(const Reply &reply, std::function<HttpResponse()> job) {
  const bool queued = queue_.trySubmit([reply, job = std::move(job)] {
    try {
      reply(job());
    } catch (const StoreError &) {
      spdlog::error("painel: {}", caughtMessage().toStdString());
      reply(page(503, loginPage(QStringLiteral("Serviço indisponível agora; tente de novo."))));
    } catch (...) {
      spdlog::error("painel: {}", caughtMessage().toStdString());
      reply(HttpResponse::text(500, "Erro interno."));
    }
  });
  if (!queued)
    reply(page(503, loginPage(QStringLiteral("Muitos pedidos agora; tente de novo."))));
}

void PanelRoutes::login(const HttpRequest &request, const Reply &reply) {
  const FormBody &form = request.form;
  // The raw text is tested, because trimmed() below would silently drop a tab or line break at
  // either end.
  if (hasControlCharacters(form.text("email"))) {
    reply(page(400, loginPage(QStringLiteral("E-mail inválido."))));
    return;
  }
  const QString email = form.text("email").trimmed().toLower();
  const QString password = form.text("senha");
  const bool trusted =
      devices_.trusted(request.cookie(TrustedDevices::kCookie), email, clock_.now());
  // Asked before anything is queued, so an attempt that has to wait takes no place in the queue
  // and no password check. The result holds either the time to wait or the ticket for this
  // attempt.
  auto taken = throttle_.take(email, request.clientAddress, trusted);
  if (const auto *wait = std::get_if<std::chrono::milliseconds>(&taken)) {
    metrics_.loginSlowed();
    // Rounds up to whole seconds: 3200 ms gives (3200 + 999) / 1000 = 4, and 1 ms gives 1, so the
    // page never asks for a wait of 0 s.
    reply(page(429, loginPage(QStringLiteral("Senha errada há pouco; aguarde %1 s e tente de novo.")
                                  .arg((wait->count() + 999) / 1000))));
    return;
  }
  later(reply, [this, https = request.https, email, password,
                ticket = std::get<std::shared_ptr<LoginTicket>>(std::move(taken))] {
    const LoginOutcome outcome = accounts_.login(email, password);
    // MustChangePassword counts as a success here, since the password given was right.
    ticket->finish(outcome != LoginOutcome::Refused);
    if (outcome == LoginOutcome::Refused) {
      metrics_.loginRefused();
      return page(401, loginPage(QStringLiteral("E-mail ou senha do painel incorretos.")));
    }
    // The session opens even when the password must be changed, but is marked so, and show then
    // offers only the new-password form.
    const QString token = sessions_.open(email, outcome == LoginOutcome::MustChangePassword);
    HttpResponse response = HttpResponse::redirect("/");
    response.headers.emplace_back(
        "Set-Cookie", cookie(https, token, int(std::chrono::seconds(Sessions::kLifetime).count())));
    response.headers.emplace_back(
        "Set-Cookie", TrustedDevices::setCookie(devices_.issue(email, clock_.now()), https));
    return response;
  });
}

void PanelRoutes::changePassword(const HttpRequest &request, const Reply &reply) {
  const QString token = QString::fromStdString(sessionToken(request));
  const std::optional<Session> session = sessions_.find(token);
  if (!session) {
    reply(page(401, loginPage(QStringLiteral("Entre de novo."))));
    return;
  }
  const FormBody &form = request.form;
  const QString current = form.text("atual");
  const QString chosen = form.text("nova");
  // Compared before queueing, so a slip in typing costs no password check.
  if (chosen != form.text("confirmacao")) {
    reply(page(400, newPasswordPage(session->email, claimCodeStep(), Accounts::passwordRule(),
                                    QStringLiteral("As duas senhas novas diferem."))));
    return;
  }
  // The e-mail comes from the session and not from the form, so a post can change only its own
  // company's password. A session marked mustChangePassword is accepted here, since this is its
  // way out of that state.
  later(reply, [this, token, email = session->email, current, chosen] {
    // Whoever else logged in with the old password is logged out with the change: the built-in
    // one is known to every shop.
    if (!accounts_.changePassword(email, current, chosen, token))
      return page(400, newPasswordPage(email, claimCodeStep(), Accounts::passwordRule(),
                                       (claimCodeStep() ? QStringLiteral("Código de acesso errado")
                                                        : QStringLiteral("Senha atual errada")) +
                                           QStringLiteral(" ou nova senha fora da regra: ") +
                                           Accounts::passwordRule() + u'.'));
    return HttpResponse::redirect("/");
  });
}

// In approval mode the password to replace is always the operator's claim code.
bool PanelRoutes::claimCodeStep() const {
  return accounts_.mode() == RegistrationMode::Approval;
}

HttpResponse PanelRoutes::logout(const HttpRequest &request) {
  // The session is closed on the server as well, so a copy of the token stops working; the
  // trusted-device cookie is left as it is.
  sessions_.close(QString::fromStdString(sessionToken(request)));
  HttpResponse response = HttpResponse::redirect("/");
  response.headers.emplace_back("Set-Cookie", cookie(request.https, QString(), 0));
  return response;
}

HttpResponse PanelRoutes::openNewInstallation(const HttpRequest &request) {
  const std::optional<Session> session =
      sessions_.find(QString::fromStdString(sessionToken(request)));
  if (!session || session->mustChangePassword)
    return page(401, loginPage(QStringLiteral("Entre de novo.")));
  accounts_.openNewInstallation(session->email);
  return HttpResponse::redirect("/");
}

HttpResponse PanelRoutes::chooseZone(const HttpRequest &request) {
  const std::optional<Session> session =
      sessions_.find(QString::fromStdString(sessionToken(request)));
  if (!session || session->mustChangePassword)
    return page(401, loginPage(QStringLiteral("Entre de novo.")));
  const QByteArray zone = request.form.text("fuso").toLatin1();
  // Checked against the list before it is stored, because show and newestFigures later work with
  // the company's stored zone.
  if (!isShopZone(zone))
    return HttpResponse::text(400, "Fuso horário fora da lista; escolha um dos fusos do Brasil.");
  store_.setCompanyZone(session->email, zone);
  return HttpResponse::redirect("/");
}

} // namespace pontelo::service
