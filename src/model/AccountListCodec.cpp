#include "AccountListCodec.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

namespace AccountListCodec {
namespace {

using nlohmann::json;

QString fromUtf8(const json& value) {
    return QString::fromStdString(value.get_ref<const std::string&>());
}

// nlohmann's own message ends with the token it last read, which may be part of a password:
// keep only its fixed description of the fault.
QString syntaxReason(const json::parse_error& error) {
    const std::string what = error.what();
    const auto start = what.find("- ");
    if (start == std::string::npos)
        return {};
    std::string reason = what.substr(start + 2);
    if (const auto lastRead = reason.find("; last read:"); lastRead != std::string::npos)
        reason.resize(lastRead);
    return QString::fromStdString(reason);
}

QString syntaxError(const json::parse_error& error, const std::string& storedUtf8) {
    // The parser saw the text behind an added "[": step back over it.
    const std::size_t offset = error.byte >= 2 ? error.byte - 2 : 0;
    if (offset >= storedUtf8.size())
        return QStringLiteral("syntax error at the end of the text (%1)").arg(syntaxReason(error));
    const std::string before = storedUtf8.substr(0, offset);
    const auto lineStart = before.rfind('\n');
    const qsizetype line = std::count(before.begin(), before.end(), '\n') + 1;
    const std::size_t column =
        QString::fromUtf8(lineStart == std::string::npos ? before : before.substr(lineStart + 1))
            .size() +
        1;
    return QStringLiteral("syntax error at line %1, column %2 (%3)")
        .arg(line)
        .arg(column)
        .arg(syntaxReason(error));
}

QString readRecord(const json& object, qsizetype number, Decoded& into) {
    const QString where = QStringLiteral("account %1").arg(number);
    if (!object.is_object())
        return where + QStringLiteral(" is not an object");
    for (const char* member : {"customName", "account"}) {
        if (!object.contains(member))
            return where + QStringLiteral(" has no \"%1\" member").arg(QLatin1String(member));
    }
    for (const char* member : {"customName", "account", "password"}) {
        if (object.contains(member) && !object.at(member).is_string())
            return QStringLiteral("member \"%1\" of ").arg(QLatin1String(member)) + where +
                   QStringLiteral(" is not a string");
    }
    const bool passwordInline = object.contains("password");
    into.accounts.append(Account{fromUtf8(object.at("customName")), fromUtf8(object.at("account")),
                                 passwordInline ? fromUtf8(object.at("password")) : QString()});
    into.passwordInline.append(passwordInline);
    return {};
}

QString readLists(const json& outer, Decoded& into) {
    // Every element must be a list of records, though only the first is the list.
    for (std::size_t index = 0; index < outer.size(); ++index) {
        const json& list = outer.at(index);
        if (!list.is_array())
            return QStringLiteral("the stored value is not a list of accounts");
        Decoded decoded;
        for (std::size_t record = 0; record < list.size(); ++record) {
            if (QString error = readRecord(list.at(record), qsizetype(record) + 1, decoded);
                !error.isEmpty())
                return error;
        }
        if (index == 0)
            into = std::move(decoded);
    }
    return {};
}

} // namespace

QByteArray encode(const QList<Account>& accounts) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Account& account : accounts) {
        list.push_back({{"customName", account.customName.toStdString()},
                        {"account", account.account.toStdString()}});
    }
    return QByteArray::fromStdString(list.dump());
}

Decoded decode(const QString& storedText) {
    const std::string storedUtf8 = storedText.toStdString();
    Decoded decoded;
    QString error;
    try {
        error = readLists(json::parse("[" + storedUtf8 + "]"), decoded);
    } catch (const json::parse_error& fault) {
        error = syntaxError(fault, storedUtf8);
    } catch (const json::exception& fault) {
        // Such as a number beyond any double (out_of_range 406): the parser stops there even in
        // a member nobody reads, and neither its callback nor its SAX interface can skip it.
        // Its own message quotes the text.
        error = QStringLiteral("the text holds a value that cannot be read (JSON error %1)")
                    .arg(fault.id);
    }
    if (!error.isEmpty()) {
        decoded = {};
        decoded.error = error;
    }
    return decoded;
}

} // namespace AccountListCodec
