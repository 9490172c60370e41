#pragma once

#include <QLocale>
#include <QString>

#include <concepts>
#include <string>
#include <string_view>

namespace hushtally {

// One value inserted into a localised or logged text, already turned into text: texts as they are,
// integers in plain decimal digits, other numbers in their shortest form.
struct FormatArgument {
    QString text;

    FormatArgument(QString value) : text(std::move(value)) {}
    FormatArgument(const char* value) : text(QString::fromUtf8(value)) {}
    FormatArgument(std::string_view value)
        : text(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()))) {}
    FormatArgument(const std::string& value) : FormatArgument(std::string_view(value)) {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    FormatArgument(T value) : text(QString::number(value)) {}
    FormatArgument(double value) : text(QString::number(value, 'g', QLocale::FloatingPointShortest)) {}
};

}  // namespace hushtally
