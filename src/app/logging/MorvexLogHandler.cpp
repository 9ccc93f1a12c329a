#include "app/logging/MorvexLogHandler.h"

#include <string_view>

#include <QString>
#include <QtDebug>

#include "app/logging/LoggingCategories.h"
#include "framework/MorvexErrorCapture.h"

namespace Vexalo::Orvena::Viza {

namespace {

// The line end the SDK puts at the end of every message.
std::string_view withoutLastCharacter(std::string_view text)
{
    return text.empty() ? text : text.substr(0, text.size() - 1);
}

std::string_view withoutLineFeed(std::string_view text)
{
    return text.ends_with('\n') ? withoutLastCharacter(text) : text;
}

QString toText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void morvexLogHandler(const char* text)
{
    const std::string_view message = text ? text : "";

    // The level tag follows the product tag: "[MVX][W]..." or, from the core, "[MVX] [E]...".
    std::string_view rest = message;
    const std::size_t productEnd = message.find(']');
    if (productEnd != std::string_view::npos)
        rest = productEnd + 2 <= message.size() ? message.substr(productEnd + 2) : std::string_view{};

    const std::size_t levelEnd = rest.find(']');
    const char level = levelEnd != std::string_view::npos && levelEnd > 0 ? rest[levelEnd - 1] : '\0';
    const std::string_view body =
        levelEnd != std::string_view::npos ? withoutLastCharacter(rest.substr(levelEnd + 1)) : withoutLineFeed(message);

    switch (level) {
    case 'V':
    case 'D':
    case 'I':
        qCDebug(lcMorvex).noquote() << toText(body);
        return;
    case 'W':
        qCWarning(lcMorvex).noquote() << toText(body);
        return;
    case 'E':
        qCCritical(lcMorvex).noquote() << toText(body);
        Framework::MorvexErrorCapture::append(std::string(body));
        return;
    default:
        qCCritical(lcMorvex).noquote() << toText(body);
        qCritical("Unknown Morvex Message");
        return;
    }
}

} // namespace Vexalo::Orvena::Viza
