// A second process for the cloud database tests: opens a SQLite cloud database, waits for a line on
// its standard input, then saves one new record and prints "saved" or the error code.
#include "sync/CloudContainer.h"

#include <QCoreApplication>

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 4) {
        std::cerr << "usage: cloud_test_helper DATABASE RECORD VALUE\n";
        return 2;
    }
    using namespace hushtally;
    auto database = CloudContainer::openSQLite(QString::fromLocal8Bit(argv[1]));
    // Open the file before the start signal, so that both processes race only for the save.
    database->accountStatus().waitForFinished();
    std::cout << "ready" << std::endl;
    std::string line;
    std::getline(std::cin, line);

    CloudRecord record{CloudRecordID{argv[2], CloudZoneID{"DevicePreferencesV1"}}, "Plain", {}, std::nullopt};
    record.fields.emplace("value", std::int64_t{std::stoll(argv[3])});
    auto future = database->modifyRecords({record}, {});
    future.waitForFinished();
    const auto result = future.result();
    if (!result) {
        std::cout << "request " << result.error().codeValue() << std::endl;
    } else if (const auto& saved = result->saved.at(0).result; saved) {
        std::cout << "saved" << std::endl;
    } else {
        std::cout << "item " << saved.error().codeValue() << std::endl;
    }
    return 0;
}
