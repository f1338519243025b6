#include "AccountListCodec.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace AccountListCodec {
namespace {

using nlohmann::json;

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

// Reads the records as the parser meets them, without building the whole document first. The
// parser reads to the end whatever this finds: a fault in the text outranks one in its meaning.
class ListReader final : public nlohmann::json_sax<json> {
public:
    bool null() override { return value(nullptr); }
    bool boolean(bool) override { return value(nullptr); }
    bool number_integer(number_integer_t) override { return value(nullptr); }
    bool number_unsigned(number_unsigned_t) override { return value(nullptr); }
    bool number_float(number_float_t, const string_t&) override { return value(nullptr); }
    bool string(string_t& text) override { return value(&text); }
    bool binary(binary_t&) override { return value(nullptr); }

    bool start_object(std::size_t) override { return open(Container::Object); }
    bool start_array(std::size_t) override { return open(Container::Array); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t& name) override {
        if (depth_ == recordDepth + 1) {
            const auto known = std::find(memberNames.begin(), memberNames.end(), name);
            member_ = known == memberNames.end() ? std::nullopt
                                                 : std::optional(known - memberNames.begin());
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& fault) override {
        if (const auto* syntax = dynamic_cast<const json::parse_error*>(&fault))
            syntaxFault_.emplace(*syntax);
        else
            faultId_ = fault.id;
        return false;
    }

    Decoded result(const std::string& storedUtf8) {
        QString error = meaningError_;
        if (syntaxFault_)
            error = syntaxError(*syntaxFault_, storedUtf8);
        else if (faultId_)
            // Such as a number beyond any double (out_of_range 406): the parser stops there even
            // in a member nobody reads. Its own message quotes the text.
            error = QStringLiteral("the text holds a value that cannot be read (JSON error %1)")
                        .arg(*faultId_);
        if (!error.isEmpty()) {
            Decoded failed;
            failed.error = error;
            return failed;
        }
        return std::move(first_);
    }

private:
    enum class Container { None, Array, Object };
    // The text is read as the first element of an added outer array: its elements are lists,
    // theirs records, and theirs members.
    static constexpr int listDepth = 1;
    static constexpr int recordDepth = 2;
    static constexpr std::array<const char*, 3> memberNames{"customName", "account", "password"};
    enum Member { CustomName, AccountId, Password };

    struct Field {
        bool present = false;
        bool isString = false;
        std::string text;
    };

    bool value(std::string* text, Container container = Container::None) {
        if (!meaningError_.isEmpty())
            return true;
        if (depth_ == listDepth) {
            ++lists_;
            records_ = 0;
            if (container != Container::Array)
                meaningError_ = QStringLiteral("the stored value is not a list of accounts");
        } else if (depth_ == recordDepth) {
            ++records_;
            for (Field& field : fields_)
                field.present = false;
            if (container != Container::Object)
                meaningError_ = where() + QStringLiteral(" is not an object");
        } else if (depth_ == recordDepth + 1 && member_) {
            // A member named twice keeps its last value.
            Field& field = fields_[*member_];
            field.present = true;
            field.isString = text != nullptr;
            // Copied, not moved: the parser's buffer and this one keep their room for the next.
            if (text)
                field.text.assign(*text);
            member_.reset();
        }
        return true;
    }

    bool open(Container container) {
        value(nullptr, container);
        ++depth_;
        return true;
    }

    bool close() {
        --depth_;
        if (depth_ == recordDepth && meaningError_.isEmpty())
            endRecord();
        return true;
    }

    void endRecord() {
        for (Member member : {CustomName, AccountId}) {
            if (!fields_[member].present) {
                meaningError_ =
                    where() +
                    QStringLiteral(" has no \"%1\" member").arg(QLatin1String(memberNames[member]));
                return;
            }
        }
        for (Member member : {CustomName, AccountId, Password}) {
            if (fields_[member].present && !fields_[member].isString) {
                meaningError_ =
                    QStringLiteral("member \"%1\" of ").arg(QLatin1String(memberNames[member])) +
                    where() + QStringLiteral(" is not a string");
                return;
            }
        }
        // Only the first list is the list; the others must merely be readable.
        if (lists_ != 1)
            return;
        const bool passwordInline = fields_[Password].present;
        first_.accounts.append(
            Account{QString::fromStdString(fields_[CustomName].text),
                    QString::fromStdString(fields_[AccountId].text),
                    passwordInline ? QString::fromStdString(fields_[Password].text) : QString()});
        first_.passwordInline.append(passwordInline);
    }

    QString where() const { return QStringLiteral("account %1").arg(records_); }

    int depth_ = 0;
    qsizetype lists_ = 0;
    qsizetype records_ = 0;
    std::optional<std::ptrdiff_t> member_;
    std::array<Field, 3> fields_;
    Decoded first_;
    QString meaningError_;
    std::optional<json::parse_error> syntaxFault_;
    std::optional<int> faultId_;
};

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
    ListReader reader;
    json::sax_parse("[" + storedUtf8 + "]", &reader);
    return reader.result(storedUtf8);
}

} // namespace AccountListCodec
