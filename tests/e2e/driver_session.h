// The end-to-end tests' set-up: a driver on a data folder of the test's own, and the requests
// every test makes (one that must succeed, a component's field).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/automation/driver.h"
#include "engine/core/log.h"

namespace rf {

class DriverSession : public ::testing::Test {
protected:
    using json = nlohmann::json;

    void SetUp() override {
        Debug::SetConsole(false);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() / (std::string("ringforge-e2e-") + info->test_suite_name() + "-" +
                                                        info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
    }
    void TearDown() override {
        driver.reset();
        std::filesystem::remove_all(dir);
    }
    /// A new game; the one running before is ended first (one engine at a time).
    void Open(const SessionOptions& o) {
        driver.reset();
        driver = std::make_unique<Driver>(o);
        ASSERT_TRUE(driver->Ok()) << driver->StartError();
    }
    /// One request that must succeed.
    json Ask(const json& req) {
        json a = driver->Handle(req.dump());
        EXPECT_EQ(a.value("ok", false), true) << req.dump() << " -> " << a.dump();
        return a;
    }
    json Inspect(const std::string& path) { return Ask({{"cmd", "inspect"}, {"path", path}}); }
    json Field(const std::string& path, const char* component, const char* field) {
        return Inspect(path)["components"][component][field];
    }

    std::filesystem::path dir;
    std::unique_ptr<Driver> driver;
};

}  // namespace rf
