/*
 * Builds the service's route table and decides where each answer is made. Some handlers reply on
 * the calling thread, some take the reply along to answer later, and pages, the CSV and the
 * metrics are drawn on the `pages` queue. Exceptions become a logged 503 or 500 on whichever
 * thread they arise. The table keeps references to the route objects and the queue, so these must
 * outlive it.
 */
#include "service_routes.h"

#include "common/error.h"
#include "store_database.h"

#include <spdlog/spdlog.h>

namespace pontelo::service {
namespace {

// The answer to a failure inside a route, logged once here: 503 while the store does not answer
// (a load balancer tries another process, a client tries again), 500 for anything else.
HttpResponse failed(const HttpRequest &request) {
  // Must run inside a catch block: the bare `throw` below raises the current exception again to
  // sort it by type, and with none active it would end the process.
  spdlog::error("{} {}: {}", request.method, request.path, caughtMessage().toStdString());
  try {
    throw;
  } catch (const StoreError &) {
    return HttpResponse::text(503, "Serviço indisponível agora; tente de novo.");
  } catch (...) {
    return HttpResponse::text(500, "erro interno");
  }
}

// Covers only what the handler does before it returns; work it leaves to a queue needs its own
// catch, as in onQueue(). A handler that throws is taken not to have replied yet.
HttpHandler caught(HttpHandler handler) {
  return [handler = std::move(handler)](const HttpRequest &request, const Reply &reply) {
    try {
      handler(request, reply);
    } catch (...) {
      reply(failed(request));
    }
  };
}

// Runs a slow answer on the queue; 503 at once when the queue is full.
HttpHandler onQueue(WorkQueue &queue, std::function<HttpResponse(const HttpRequest &)> answer) {
  return [&queue, answer = std::move(answer)](const HttpRequest &request, const Reply &reply) {
    // The job may run after this handler has returned, so it holds its own copies of the request,
    // the reply and the answer function.
    const bool queued = queue.trySubmit([answer, request, reply] {
      try {
        reply(answer(request));
      } catch (...) {
        reply(failed(request));
      }
    });
    if (!queued)
      reply(HttpResponse::text(503, "Muitos pedidos agora; tente de novo."));
  };
}

} // namespace

RouteTable serviceRoutes(ProgramRoutes &program, PanelRoutes &panel,
                         const MonitoringRoutes &monitoring, WorkQueue &pages,
                         std::vector<Route> extra) {
  std::vector<Route> routes{
      {"POST", "/app.php", BodyUse::Form,
       [&program](const HttpRequest &request, const Reply &reply) {
         reply(program.storeDocument(request));
       }},
      {"POST", "/app2.php", BodyUse::Form,
       [&program](const HttpRequest &request, const Reply &reply) {
         program.registerCompany(request, reply);
       }},
      {"GET", "/", BodyUse::None,
       onQueue(pages, [&panel](const HttpRequest &request) { return panel.onPage(request); })},
      {"GET", "/dias.csv", BodyUse::None,
       onQueue(pages, [&panel](const HttpRequest &request) { return panel.onDaysCsv(request); })},
      {"POST", "/entrar", BodyUse::Form,
       [&panel](const HttpRequest &request, const Reply &reply) { panel.onLogin(request, reply); }},
      {"POST", "/senha", BodyUse::Form,
       [&panel](const HttpRequest &request, const Reply &reply) {
         panel.onPasswordChange(request, reply);
       }},
      {"POST", "/sair", BodyUse::Form,
       [&panel](const HttpRequest &request, const Reply &reply) {
         panel.onLogout(request, reply);
       }},
      {"POST", "/nova-instalacao", BodyUse::Form,
       [&panel](const HttpRequest &request, const Reply &reply) {
         panel.onNewInstallation(request, reply);
       }},
      {"GET", "/saude", BodyUse::None,
       [&monitoring](const HttpRequest &, const Reply &reply) { reply(monitoring.health()); }},
      {"GET", "/metrics", BodyUse::None,
       onQueue(pages,
               [&monitoring](const HttpRequest &request) { return monitoring.metrics(request); })},
  };
  // Added before the wrapping below, so that extra routes get the same handling of failures.
  for (Route &route : extra)
    routes.push_back(std::move(route));
  for (Route &route : routes)
    route.handler = caught(std::move(route.handler));
  return RouteTable(std::move(routes));
}

} // namespace pontelo::service
