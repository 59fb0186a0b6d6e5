#pragma once
// The user-defaults store of the application: one per process.
namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();
    static void destroyInstance();

private:
    UserDefault() = default;
};

}  // namespace engine
