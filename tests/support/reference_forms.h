#pragma once

#include <QList>
#include <QString>

namespace pontelo::test {

// The dashboard's statements that are written otherwise than their reference form: each pair is a
// text the program runs, whole or in part, and the reference text that it stands for. Read from
// tests/figures/reference_forms.txt, which the tests and the document benchmark share.
class ReferenceForms {
public:
  struct Pair {
    QString form;
    QString reference;
  };

  // Raises Error when the file cannot be read or is not a list of pairs.
  static ReferenceForms load(const QString &path = defaultPath());
  static QString defaultPath();

  // The statement with every form in it replaced by its reference.
  QString referenceOf(const QString &sql) const;
  const QList<Pair> &pairs() const { return pairs_; }

private:
  QList<Pair> pairs_;
};

} // namespace pontelo::test
