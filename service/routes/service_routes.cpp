#include "service_routes.h"

#include "common/error.h"
#include "store_database.h"

#include <spdlog/spdlog.h>

namespace pontelo::service {
namespace {

using namespace std::chrono_literals;

// The program re-sends at its next cycle: a post the store cannot take within this is told "0".
constexpr auto kDocumentDeadline = 2s;
// Load balancers and monitoring wait this long for /saude.
constexpr auto kHealthDeadline = 1s;
// A page, a CSV or the metrics of a store that answers are drawn well within this.
constexpr auto kPageDeadline = 5s;
// A log-in waits its turn for the password hash as well.
constexpr auto kBrowserPostDeadline = 10s;

// The answer to a failure inside a route, logged once here: 503 while the store does not answer
// (a load balancer tries another process, a client tries again), 500 for anything else.
HttpResponse failed(const HttpRequest &request) {
  spdlog::error("{} {}: {}", request.method, request.path, caughtMessage().toStdString());
  try {
    throw;
  } catch (const StoreError &) {
    return HttpResponse::text(503, "Serviço indisponível agora; tente de novo.");
  } catch (...) {
    return HttpResponse::text(500, "erro interno");
  }
}

HttpHandler caught(HttpHandler handler) {
  return [handler = std::move(handler)](const HttpRequest &request, const Reply &reply) {
    try {
      handler(request, reply);
    } catch (...) {
      reply(failed(request));
    }
  };
}

// How a route that waits on the store answers when the store is late or its queue is full.
struct StoreWait {
  WorkQueue &queue;
  AnswerDeadlines &deadlines;
  std::chrono::milliseconds within;
  HttpResponse late;
  HttpResponse full;
};

// Runs the handler on the queue, its answer due within the wait's bound; the full answer at once
// when the queue is full.
HttpHandler onQueue(const StoreWait &wait, HttpHandler handler) {
  return [wait, handler = std::move(handler)](const HttpRequest &request, const Reply &reply) {
    const Reply due =
        wait.deadlines.within(wait.within, reply, wait.late, request.method + ' ' + request.path);
    const bool queued = wait.queue.trySubmit([handler, request, due] {
      try {
        handler(request, due);
      } catch (...) {
        due(failed(request));
      }
    });
    if (!queued)
      due(wait.full);
  };
}

HttpHandler onQueue(const StoreWait &wait,
                    std::function<HttpResponse(const HttpRequest &)> answer) {
  return onQueue(wait,
                 [answer = std::move(answer)](const HttpRequest &request, const Reply &reply) {
                   reply(answer(request));
                 });
}

// A form with more fields than its route reads gets this answer, unread.
HttpHandler readingFields(HttpResponse refusal, HttpHandler handler) {
  return [refusal = std::move(refusal), handler = std::move(handler)](const HttpRequest &request,
                                                                      const Reply &reply) {
    if (request.form.overflowing())
      reply(refusal);
    else
      handler(request, reply);
  };
}

Route form(const char *path, std::vector<std::string> fields, HttpResponse refusal,
           HttpHandler handler) {
  Route route{"POST", path, BodyUse::Form, readingFields(std::move(refusal), std::move(handler))};
  route.fields = std::move(fields);
  return route;
}

} // namespace

RouteTable serviceRoutes(ProgramRoutes &program, PanelRoutes &panel,
                         const MonitoringRoutes &monitoring, const StoreQueues &queues,
                         std::vector<Route> extra) {
  const HttpResponse busy = HttpResponse::text(503, "Muitos pedidos agora; tente de novo.");
  const StoreWait documents{queues.documents, queues.deadlines, kDocumentDeadline,
                            ProgramRoutes::refused("banco-indisponivel"),
                            ProgramRoutes::refused("limite", 503)};
  const StoreWait pages{queues.pages, queues.deadlines, kPageDeadline,
                        PanelRoutes::messagePage(503, "Serviço indisponível agora; tente de novo."),
                        PanelRoutes::messagePage(503, "Muitos pedidos agora; tente de novo.")};
  const StoreWait browserPosts{queues.forms, queues.deadlines, kBrowserPostDeadline, pages.late,
                               pages.full};
  const StoreWait metrics{queues.pages, queues.deadlines, kPageDeadline,
                          HttpResponse::text(503, "banco do painel sem resposta"), busy};
  const StoreWait health{queues.health, queues.deadlines, kHealthDeadline,
                         HttpResponse::text(503, "banco indisponível: sem resposta em 1 s"),
                         HttpResponse::text(503, "banco indisponível: verificações anteriores "
                                                 "ainda esperam o banco")};
  const HttpResponse program0 = ProgramRoutes::refused("documento-recusado");
  const HttpResponse tooManyFields =
      PanelRoutes::messagePage(400, "Formulário com campos que o painel não usa.");
  const HttpHandler page =
      onQueue(pages, [&panel](const HttpRequest &request) { return panel.onPage(request); });

  std::vector<Route> routes{
      form("/app.php", {"email", "json"}, program0,
           onQueue(
               documents,
               [&program](const HttpRequest &request) { return program.storeDocument(request); })),
      form("/app2.php", {"CNPJ", "razao_social", "fantasia", "proprietario", "email", "pass"},
           program0,
           [&program](const HttpRequest &request, const Reply &reply) {
             program.registerCompany(request, reply);
           }),
      // Without a session the login page needs no store: it is drawn here at once.
      {"GET", "/", BodyUse::None,
       [&panel, page](const HttpRequest &request, const Reply &reply) {
         if (PanelRoutes::hasSession(request))
           page(request, reply);
         else
           reply(panel.onPage(request));
       }},
      {"GET", "/dias.csv", BodyUse::None,
       onQueue(pages, [&panel](const HttpRequest &request) { return panel.onDaysCsv(request); })},
      form("/entrar", {"email", "senha"}, tooManyFields,
           onQueue(browserPosts, [&panel](const HttpRequest &request,
                                          const Reply &reply) { panel.onLogin(request, reply); })),
      form("/senha", {"atual", "nova", "confirmacao"}, tooManyFields,
           onQueue(browserPosts,
                   [&panel](const HttpRequest &request, const Reply &reply) {
                     panel.onPasswordChange(request, reply);
                   })),
      form("/sair", {}, tooManyFields,
           onQueue(browserPosts, [&panel](const HttpRequest &request,
                                          const Reply &reply) { panel.onLogout(request, reply); })),
      form("/nova-instalacao", {}, tooManyFields,
           onQueue(browserPosts,
                   [&panel](const HttpRequest &request, const Reply &reply) {
                     panel.onNewInstallation(request, reply);
                   })),
      form("/fuso", {"fuso"}, tooManyFields,
           onQueue(browserPosts,
                   [&panel](const HttpRequest &request, const Reply &reply) {
                     panel.onTimeZone(request, reply);
                   })),
      {"GET", "/saude", BodyUse::None,
       onQueue(health, [&monitoring](const HttpRequest &) { return monitoring.health(); })},
      {"GET", "/metrics", BodyUse::None,
       onQueue(metrics,
               [&monitoring](const HttpRequest &request) { return monitoring.metrics(request); })},
  };
  if (panel.mailOffered()) {
    routes.push_back(
        form("/avisos", {"alerta", "resumo", "hora", "endereco"}, tooManyFields,
             onQueue(browserPosts, [&panel](const HttpRequest &request, const Reply &reply) {
               panel.onMailChoices(request, reply);
             })));
    routes.push_back({"GET", "/avisos/confirmar", BodyUse::None,
                      onQueue(pages, [&panel](const HttpRequest &request) {
                        return panel.onMailConfirmation(request);
                      })});
    routes.push_back(
        {"GET", "/avisos/sair", BodyUse::None, onQueue(pages, [&panel](const HttpRequest &request) {
           return panel.onUnsubscribePage(request);
         })});
    // A mail reader's one click posts List-Unsubscribe=One-Click here; so does the page's button.
    routes.push_back(form("/avisos/sair", {"List-Unsubscribe"}, tooManyFields,
                          onQueue(browserPosts, [&panel](const HttpRequest &request) {
                            return panel.onUnsubscribe(request);
                          })));
  }
  for (Route &route : extra)
    routes.push_back(std::move(route));
  for (Route &route : routes)
    route.handler = caught(std::move(route.handler));
  return RouteTable(std::move(routes));
}

} // namespace pontelo::service
