// One Catch2 main for every test program. Each test case runs under a prompt script with no
// answers, so a message box or dialog that a test did not script is recorded and answered with
// Cancel instead of waiting for a click; such prompts are printed as failures at the end.
#define CATCH_CONFIG_RUNNER
#include <catch2/catch.hpp>
#include "afx.h"
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

int g_unexpectedPrompts = 0;

class UnscriptedPromptGuard : public Catch::TestEventListenerBase
{
public:
    using TestEventListenerBase::TestEventListenerBase;

    void testCaseStarting(const Catch::TestCaseInfo& info) override
    {
        TestEventListenerBase::testCaseStarting(info);
        m_script = std::make_unique<CPromptScript>();
    }

    void testCaseEnded(const Catch::TestCaseStats& stats) override
    {
        for (const CPromptRecord& shown : m_script->GetShown()) {
            ++g_unexpectedPrompts;
            if (shown.bDialog)
                std::fprintf(stderr, "Unscripted dialog %u in \"%s\"\n", shown.nIDTemplate, stats.testInfo.name.c_str());
            else
                std::fprintf(stderr, "Unscripted message box in \"%s\": %s\n", stats.testInfo.name.c_str(),
                             (LPCSTR)shown.strText);
        }
        m_script.reset();
        TestEventListenerBase::testCaseEnded(stats);
    }

    void testRunEnded(const Catch::TestRunStats& stats) override
    {
        TestEventListenerBase::testRunEnded(stats);
        if (g_unexpectedPrompts) {
            std::fprintf(stderr, "%d unscripted prompt(s): failing the run\n", g_unexpectedPrompts);
            std::fflush(nullptr);
            std::_Exit(1);
        }
    }

private:
    std::unique_ptr<CPromptScript> m_script;
};

} // namespace

CATCH_REGISTER_LISTENER(UnscriptedPromptGuard)

// A failed run ends here with its count: the destructors of a started program's statics could
// otherwise end the process with status 0 and hide the failures from the runner.
int main(int argc, char* argv[])
{
    const int result = Catch::Session().run(argc, argv);
    if (result != 0) {
        std::fflush(nullptr);
        std::_Exit(result);
    }
    return result;
}
