#pragma once
// The decisions of a statement page (fiat and KWO alike): the time and type
// filters, the first page and the next pages of 20 rows with the more flag,
// the refresh, and which reply still counts. Every first-page request gets a
// new generation; a reply of a superseded request (the filter changed while it
// was in flight) is dropped, so the list always shows the current filters'
// rows. Plain values, no widgets, no requests.
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace shellapi {
struct ApiReply;
}

namespace finance {

struct StatementRow {
    bool income = false;
    QString describe; // may be empty: the page shows Income or Expense then
    QString amountText; // as received, "0" when missing
    QString time; // month, day, hour and minute of "create_time", else the whole text
    QString cashtype; // "USDT" when missing

    static StatementRow fromJson(const QJsonObject& row);
    // "+12.5" or "-0".
    QString signedAmount() const { return (income ? QStringLiteral("+") : QStringLiteral("-")) + amountText; }
};

struct ChannelOption {
    std::optional<qint64> value; // none: all types
    QString label;
};

// What a statement request asked for.
struct StatementRequest {
    int page = 1;
    quint64 generation = 0;
    std::optional<qint64> channel;
    QString beginDate; // "yyyy-MM-dd", empty for none
    QString endDate;
};

// How a request ended: a success (code 200 with a "data" list), a reply that
// is not one (with its "msg"), or a failed exchange (with its error).
struct StatementOutcome {
    enum Kind { success, notSuccess, thrown } kind = thrown;
    QJsonArray rows;
    QString message;

    static StatementOutcome of(const shellapi::ApiReply& reply);
};

class StatementState {
public:
    static constexpr int kPageSize = 20;
    static constexpr int kLoadMoreDistance = 100;
    enum TimeFilter { all = 0, today = 1, last7Days = 2, last30Days = 3, custom = 4 };

    // The full load: both flags set, the error cleared.
    void startFullLoad();
    // The last guard of the full load ("加载失败: " and the error).
    void failFullLoad(const QString& error);

    // A preset chip (0 to 3) at the local time `now`; the page then refreshes.
    void setPreset(int index, const QDateTime& now);
    // The custom range from the sheet; false (nothing changed) for a range
    // that is not one: a date missing, the start after the end, or a day after today.
    bool setCustomRange(const QDate& start, const QDate& end, const QDate& today);
    void setChannel(std::optional<qint64> channel) { channel_ = channel; }
    // The dates as the sheet pre-selects them: none when unset or not a date.
    std::optional<QDate> beginAsDate() const;
    std::optional<QDate> endAsDate() const;
    // The custom chip's text while a custom range is active ("03-01 ~ 03-10"), else empty.
    QString customChipText() const;

    // rows emptied, page 1, more flag set.
    void refresh();
    StatementRequest startFirstPage();
    // False when the reply belongs to a superseded request and was dropped.
    bool finishFirstPage(const StatementRequest& request, const StatementOutcome& outcome);
    // None while loading or when no further page may exist.
    std::optional<StatementRequest> startNextPage();
    bool finishNextPage(const StatementRequest& request, const StatementOutcome& outcome);
    // Whether a scroll position this close to the end asks for the next page.
    bool wantsMore(int pixels, int maximum) const
    {
        return pixels >= maximum - kLoadMoreDistance && !loading_ && more_;
    }

    void startChannels() { channelLoading_ = true; }
    void finishChannels(const StatementOutcome& outcome, const QString& allLabel);

    bool loading() const { return loading_; }
    bool channelLoading() const { return channelLoading_; }
    bool more() const { return more_; }
    int page() const { return page_; }
    const std::optional<QString>& error() const { return error_; }
    const QList<StatementRow>& rows() const { return rows_; }
    int timeIndex() const { return timeIndex_; }
    std::optional<qint64> channel() const { return channel_; }
    QString beginDate() const { return beginDate_; }
    QString endDate() const { return endDate_; }
    const QList<ChannelOption>& channelOptions() const { return channelOptions_; }

private:
    StatementRequest request(int page) const;

    bool loading_ = true;
    bool channelLoading_ = true;
    std::optional<QString> error_;
    QList<StatementRow> rows_;
    int page_ = 1;
    bool more_ = true;
    std::optional<qint64> channel_;
    QString beginDate_;
    QString endDate_;
    int timeIndex_ = all;
    QList<ChannelOption> channelOptions_;
    quint64 generation_ = 0;
};

} // namespace finance
