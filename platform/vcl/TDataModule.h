#pragma once
// A non-visual container of components. Created by Application->CreateForm like a form, but never
// the main form.
#include <functional>

class TDataModule {
public:
    TDataModule() = default;
    virtual ~TDataModule() = default;
    TDataModule(const TDataModule&) = delete;
    TDataModule& operator=(const TDataModule&) = delete;

    // Run by Application->CreateForm right after construction (not guarded: a failure there is a
    // start-up failure).
    std::function<void()> OnCreate;
};
