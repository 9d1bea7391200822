#pragma once

#include "arrival_check.h"
#include "mail_values.h"
#include "sales_trends.h"
#include "store_values.h"

#include <QByteArray>
#include <optional>

namespace pontelo::service {

// What the page of one company is drawn from.
struct CompanyView {
  QString email;
  std::optional<Registration> registration;
  bool keyBound = false;          // only the program holding the bound key writes its figures
  QDateTime newInstallationUntil; // invalid or past when no window is open
  ArrivalCheck arrivals;
  // The newest document's figures, as documentFigures draws them; none before the first.
  std::optional<QString> figures;
  QDateTime now; // in the shop's zone, which the page's times follow
  // The owner's e-mails, offered only when the service can send them.
  std::optional<MailSettings> mail;
};

// The page a shop owner opens every morning: whether the documents stopped arriving, then the
// figures as cards, tables and inline SVG charts, today first, and the stored days' trends.
QByteArray companyPage(const CompanyView &view);
// The page around its clock words, which change by the second while the rest changes only with
// what the view holds; view.arrivals is not read.
struct PagePieces {
  QByteArray before;
  QByteArray after;
};
PagePieces companyPagePieces(const CompanyView &view);
// The clock words: when the last document arrived, how long ago, and whether it is late, as of
// view.now.
QByteArray clockWords(const CompanyView &view);
// A digest of what the page shows beside the figures and the clock words, as of view.now: two
// views with the same figures and settings draw the same pieces. A field added to the view that
// the pieces show is added here too.
QByteArray pageSettings(const CompanyView &view);
// The part of the page drawn from one document and the stored days: the same until a newer
// document is stored, so it can be kept.
QString documentFigures(const QByteArray &document, const SalesHistory &history);
// The page's cards of the day alone (today with its comparisons, the payment forms, the top
// products), for the day's summary; empty when the document has none of the page's data.
QString dayFigures(const QByteArray &document, const SalesHistory &history);

} // namespace pontelo::service
