// The widget host's list of placed widgets ($XDG_CONFIG_HOME/Hushtally/widgets.json): a file the
// user may edit by hand or another version may have written. Any bytes end in the list or a typed
// refusal, and a list the host accepts is written and read back unchanged.
#include "support/FuzzTarget.h"
#include "widgets/WidgetInstances.h"

#include <QJsonObject>

namespace hushtally::fuzz {

void run(std::string_view input) {
    const auto instances = WidgetInstancesFile::decode(QByteArray(input.data(), static_cast<qsizetype>(input.size())));
    if (!instances) {
        require(instances.error().kind == WidgetInstancesError::Kind::unreadable, "a refused list with another kind");
        return;
    }
    for (const auto& instance : *instances) {
        require(WidgetKinds::supports(instance.kind, instance.family), "a widget in a family its kind lacks");
    }
    const auto again = WidgetInstancesFile::decode(WidgetInstancesFile::encode(*instances));
    require(again && *again == *instances, "an accepted list does not read back as written");
}

std::vector<std::string> seeds() {
    const std::vector<WidgetInstance> instances{
        {1, WidgetKind::today, WidgetFamily::medium, QPoint(40, 60), {}},
        {2, WidgetKind::archive, WidgetFamily::extraLarge, QPoint(-1000000, 1000000),
         QJsonObject{{QStringLiteral("range"), QStringLiteral("week")},
                     {QStringLiteral("device"), QJsonObject{{QStringLiteral("id"), QStringLiteral("auto")},
                                                            {QStringLiteral("name"), QStringLiteral("自动")}}}}},
        {1000000000, WidgetKind::month, WidgetFamily::large, QPoint(0, 0), {}},
    };
    const QByteArray list = WidgetInstancesFile::encode(instances);
    return {list.toStdString(), WidgetInstancesFile::encode({}).toStdString(),
            R"({"widgets": [{"id": 1e300, "kind": "Hushtally.Today", "family": "small", "x": -1e300, "y": 0.5, "configuration": {}}]})"};
}

}  // namespace hushtally::fuzz
