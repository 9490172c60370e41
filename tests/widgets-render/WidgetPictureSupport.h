#pragma once

// What the widget picture tests share: the fixture container and its moment, the language the
// widgets speak, one renderer, and the comparison of a drawn picture with its committed reference.
#include "base/Calendar.h"
#include "widgets/WidgetL10n.h"
#include "widgets/WidgetsModule.h"

#include <QImage>
#include <QString>

namespace hushtally::testing {

inline const QString widgetFixture = QStringLiteral(HUSHTALLY_WIDGET_FIXTURE);

Calendar berlin();
// 2025-03-10 14:20 in Berlin.
Date fixtureNow();
WidgetLanguage sourceLanguage();
WidgetPictureRenderer& renderer();

// How far two pictures are apart: the share of pixels whose channels differ by more than a little
// (anti-aliasing and font hinting may move a few), and the picture of where they differ.
struct Comparison {
    double differingShare = 1;
    QImage difference;
};

Comparison compare(const QImage& actual, const QImage& expected);

// Keeps the picture and where it differs under the build's pictures folder, and expects it to match
// the reference of that name (written where it is missing and HUSHTALLY_WRITE_REFERENCES is set).
void expectMatchesReference(const QString& name, const QImage& actual);

}  // namespace hushtally::testing
