/*
 * Turns a failed sync step into text for the user or the log. `failureMessage` gives a `SyncError`
 * its own text and hands the rest to `cloudKitMessage`, which puts the step's name, a code or
 * domain, and a detail on one line. For errors of the cloud domain that detail comes from
 * `cloudErrorText`; other domains show the description they carry.
 */
#include "sync/SyncError.h"

#include "platform/L10n.h"

namespace hushtally {

QString description(SyncError error) {
    switch (error) {
    case SyncError::noAccount:
        return L10n::string("请先在系统设置中登录 iCloud，并允许 Hushtally 使用 iCloud。");
    case SyncError::differentAccount:
        return L10n::string("iCloud 账号已更改。为避免混合数据，请切回原账号后同步。");
    case SyncError::invalidData:
        return L10n::string("云端数据版本无法读取，请更新 App 后重试。");
    case SyncError::conflict:
        return L10n::string("其他设备正在修改数据，请稍后再次同步。");
    }
    // The switch has no default, so a compiler can warn about a new error without a text; only a
    // value outside the enumeration gets here.
    return {};
}

bool isAccountRelated(SyncError error) {
    return error == SyncError::noAccount || error == SyncError::differentAccount;
}

namespace {

QString cloudErrorText(const CloudError& error) {
    switch (error.code) {
    case CloudErrorCode::networkUnavailable:
    case CloudErrorCode::networkFailure:
        return L10n::string("网络当前不可用。");
    case CloudErrorCode::badContainer:
        return L10n::string("CloudKit 容器标识无效或此 App 未启用该容器。");
    case CloudErrorCode::serviceUnavailable:
    case CloudErrorCode::requestRateLimited:
    case CloudErrorCode::zoneBusy:
        return L10n::string("Apple iCloud 服务暂时繁忙，请重试。");
    case CloudErrorCode::notAuthenticated:
        return L10n::string("设备未登录 iCloud。");
    case CloudErrorCode::permissionFailure:
        return L10n::string("CloudKit 容器或权限未配置。");
    case CloudErrorCode::serverRecordChanged:
        return L10n::string("云端记录有并发修改。");
    case CloudErrorCode::serverRejectedRequest:
        // The underlying error says more about the refusal, so its domain and code follow the
        // description when there is one.
        if (error.underlying) {
            return L10n::format("%@（%@，错误 %@）", error.description, error.underlying->domain,
                                QString::number(error.underlying->code));
        }
        return QString::fromStdString(error.description);
    case CloudErrorCode::zoneNotFound:
        return L10n::string("同步区域不存在，CloudKit schema 或区域尚未初始化。");
    default:
        return QString::fromStdString(error.description);
    }
}

}  // namespace

QString cloudKitMessage(const SyncFailure& failure, const QString& operation) {
    // The domain is tested as well as the type, because a code means something only within its
    // domain. A `CloudError` of another domain goes to the next branch and is shown without its
    // code.
    if (const auto* cloud = std::get_if<CloudError>(&failure); cloud != nullptr && cloud->domain == cloudErrorDomain) {
        const QString code = QString::number(cloud->codeValue());
        // The number fills both places: code 7 reads "CloudKit 7（7）".
        return L10n::format("%@失败 · CloudKit %@（%@）：%@", operation, code, code, cloudErrorText(*cloud));
    }
    if (const auto* cloud = std::get_if<CloudError>(&failure)) {
        return L10n::format("%@失败（%@）：%@", operation, cloud->domain, cloud->description);
    }
    if (const auto* foreign = std::get_if<ForeignError>(&failure)) {
        return L10n::format("%@失败（%@）：%@", operation, foreign->domain, foreign->description);
    }
    if (const auto* own = std::get_if<SyncError>(&failure)) {
        return L10n::format("%@失败（%@）：%@", operation, std::string("Hushtally.SyncError"), description(*own));
    }
    // Only `SyncCancelled` is left once the other three alternatives have been tried.
    return L10n::format("%@失败（%@）：%@", operation, std::string("Hushtally.Cancelled"), std::string("cancelled"));
}

QString failureMessage(const SyncFailure& failure, const QString& operation) {
    if (const auto* own = std::get_if<SyncError>(&failure)) return description(*own);
    return cloudKitMessage(failure, operation);
}

std::string logDescription(const SyncFailure& failure) {
    if (const auto* cloud = std::get_if<CloudError>(&failure)) return cloud->description;
    if (const auto* foreign = std::get_if<ForeignError>(&failure)) return foreign->description;
    if (const auto* own = std::get_if<SyncError>(&failure)) return description(*own).toStdString();
    return "cancelled";
}

}  // namespace hushtally
