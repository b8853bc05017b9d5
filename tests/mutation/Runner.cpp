/*
 * Runs mutation tries in child processes of the same program and tallies the outcomes.
 * RunMutationPass cuts a reader's seeds into jobs, passes each to a child through an environment
 * variable, and judges the child by exit code and result file together. In the child,
 * RunBatchFromEnvironment tries the seeds in order, while a watchdog thread and signal handlers
 * stand by to write the seed of a failed try before the process ends. When the seed is named, the
 * seeds around it are queued again; when not, the batch is halved.
 */
#include "Runner.h"
#include "Readers.h"
#include "Seeds.h"
#include <afx.h>
#include <csignal>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <deque>
#include <memory>
#include <stdexcept>
#include <typeinfo>

// A const at namespace scope is private to its file by default; the extern declaration in
// Runner.h, seen first, is what lets other files link to this one.
const char kBatchVariable[] = "ORRELIN_MUTATION_BATCH";

namespace {

// A try that takes more than a second of its thread's time is a hang (the seeds take
// milliseconds), and so is one that waits longer than this, busy or not.
const LONG64 kHangCpu100ns = 10000000;
const DWORD kHangMs = 20000;
// Exit codes the parent reads. It also ends an overdue child with kExitHung itself, so that code
// alone does not prove a result file with a hung line.
const DWORD kExitHung = 3;
const DWORD kExitEscaped = 4;

// Nonzero arms the watchdog, so it is set last before a try and cleared first after it.
volatile LONG64 g_tryStart = 0;     // tick count of the running try, 0 between tries
volatile LONG64 g_tryCpuStart = 0;  // the trying thread's time at its start (100 ns)
HANDLE g_tryThread = NULL;

// Kernel and user time of a thread together, in units of 100 ns. Without a handle or on a failed
// query it gives 0, so the watchdog sees no busy time and only the limit on elapsed time applies.
LONG64 ThreadCpu(HANDLE thread)
{
    FILETIME created, ended, kernel, user;
    if (!thread || !GetThreadTimes(thread, &created, &ended, &kernel, &user))
        return 0;
    return (LONG64)(((ULONGLONG)kernel.dwHighDateTime << 32 | kernel.dwLowDateTime) +
                    ((ULONGLONG)user.dwHighDateTime << 32 | user.dwLowDateTime));
}
volatile LONG64 g_trySeed = -1;
std::string g_resultPath;

bool WriteText(const std::string& path, const std::string& text)
{
    return WriteFileBytes(path, FileBytes(text.begin(), text.end()));
}

// The exception being handled, as text.
std::string EscapedText()
{
    // The bare throw raises the current exception again to sort it by type, so this may be called
    // only from inside a catch block.
    try {
        throw;
    } catch (const std::exception& e) {
        return std::string("escaped ") + typeid(e).name() + ": " + e.what();
    } catch (CException* e) {
        // The framework throws its exceptions by pointer. It is not deleted here, as the caller
        // ends the process straight after.
        return std::string("escaped ") + typeid(*e).name();
    } catch (...) {
        return "escaped exception";
    }
}

// A fatal signal in a try: the seed goes to the result file, and the process ends at once.
int g_crashFile = -1;
char g_crashText[64];
size_t g_crashLength;

// Completes the prepared text to a line such as "crashed 42 signal 11" and writes it to the file
// opened beforehand. Before the first try the seed is still -1, which the parent finds outside the
// batch, so it halves the batch instead.
extern "C" void OnFatalSignal(int signal)
{
    if (g_crashFile >= 0) {
        int n = snprintf(g_crashText + g_crashLength, sizeof g_crashText - g_crashLength, "%lld signal %d\n",
                         (long long)g_trySeed, signal);
        if (n > 0 && write(g_crashFile, g_crashText, g_crashLength + n) < 0)
            g_crashFile = -1;
    }
    // The stack follows the seed line, for whoever reproduces the seed.
    void* frames[48];
    if (g_crashFile >= 0)
        backtrace_symbols_fd(frames, backtrace(frames, 48), g_crashFile);
    // Leaves without exit handlers or static destructors, which would run on the state that just
    // faulted.
    _exit(kExitEscaped);
}

// Opens the result file ahead of time, because turning its path into a Unix one allocates memory,
// which a signal handler should not do. Until something is written the file is empty, which the
// parent takes as a failure without a named seed.
void GuardFatalSignals(const std::string& resultPath)
{
    WCHAR wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, resultPath.c_str(), -1, wide, MAX_PATH);
    if (char* unixPath = wine_get_unix_file_name(wide)) {
        g_crashFile = open(unixPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        HeapFree(GetProcessHeap(), 0, unixPath);
    }
    strcpy(g_crashText, "crashed ");
    g_crashLength = strlen(g_crashText);
    // Wine normally turns faults such as SIGSEGV into structured exceptions. Taking the signals
    // over ends the child at once, before a handler further up could hide the fault.
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        struct sigaction action = {};
        action.sa_handler = OnFatalSignal;
        sigaction(signal, &action, NULL);
    }
}

DWORD WINAPI Watchdog(LPVOID)
{
    for (;;) {
        Sleep(250);
        // One copy serves both the test for zero and the subtraction, since the trying thread may
        // clear the variable in between.
        LONG64 start = g_tryStart;
        const bool busy = start != 0 && ThreadCpu(g_tryThread) - g_tryCpuStart > kHangCpu100ns;
        if (start != 0 && (busy || (LONG64)GetTickCount64() - start > (LONG64)kHangMs)) {
            // The seed is written before the process ends, because the parent reads the file as
            // soon as it sees the exit.
            WriteText(g_resultPath, "hung " + std::to_string((long long)g_trySeed) + "\n");
            TerminateProcess(GetCurrentProcess(), kExitHung);
        }
    }
}

// The folder's path is used as a plain prefix, so it has to end in a separator. Subfolders are
// passed over, and with one left inside RemoveDirectoryA fails and the folder stays.
void RemoveScratchFolder()
{
    const std::string& folder = ScratchFolder();
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileA((folder + found.cFileName).c_str());
        } while (FindNextFileA(h, &found));
        FindClose(h);
    }
    RemoveDirectoryA(folder.c_str());
}

// Seeds first to first + count - 1 of one reader, the work of one child.
struct Job {
    size_t reader;
    uint64_t first, count;
    int failure;    // index of the failed batch this one splits, or -1
};

// A batch that failed as a whole: if both halves pass, the fault did not reproduce in parts.
struct Failure {
    size_t reader;
    uint64_t first, count;
    // A failed batch is cut into exactly two parts. A part that fails too is counted here once,
    // and its own halves get a Failure of their own.
    int pending = 2, failedParts = 0;
};

struct Running {
    Job job;
    PROCESS_INFORMATION process;
    std::string resultPath;
    ULONGLONG started;
};

std::string ExePath()
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, path, sizeof path);
    // A Winelib program's module name is its launcher script: start the library beside it.
    std::string exe(path, n);
    return GetFileAttributesA((exe + ".so").c_str()) != INVALID_FILE_ATTRIBUTES ? exe + ".so" : exe;
}

// Starts this program again for one job. On false no process exists and out->process holds no
// handles to close.
bool StartChild(const Job& job, int serial, Running* out)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    out->job = job;
    out->resultPath = std::string(temp) + "orrelin-mutation-" + std::to_string(GetCurrentProcessId()) + "-" +
                      std::to_string(serial) + ".txt";
    // A file left from an earlier process with the same id must not pass for this child's result.
    DeleteFileA(out->resultPath.c_str());
    std::string batch = std::to_string(job.reader) + " " + std::to_string(job.first) + " " +
                        std::to_string(job.count) + " " + out->resultPath;
    // The child gets a copy of this process's environment when it is created, so the variable is
    // set just before and cleared right after; otherwise later children of any kind would take
    // themselves for this batch.
    SetEnvironmentVariableA(kBatchVariable, batch.c_str());
    std::string command = "\"" + ExePath() + "\" \"mutation batch\"";
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, NULL, TRUE};
    HANDLE nul = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, NULL);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = si.hStdOutput = si.hStdError = nul;
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    BOOL ok = CreateProcessA(NULL, line.data(), NULL, NULL, TRUE, 0, NULL, NULL, &si, &out->process);
    SetEnvironmentVariableA(kBatchVariable, NULL);
    CloseHandle(nul);
    out->started = GetTickCount64();
    return ok != FALSE;
}

} // namespace

// Returns without a trace when the variable is missing or malformed, so an ordinary run of the
// test program passes through here unchanged.
void RunBatchFromEnvironment()
{
    char spec[1024];
    DWORD n = GetEnvironmentVariableA(kBatchVariable, spec, sizeof spec);
    // When the buffer is too small the call returns the size it needs and no usable text.
    if (n == 0 || n >= sizeof spec)
        return;
    unsigned long long reader, first, count;
    char path[MAX_PATH];
    // 259 characters and the terminator fill MAX_PATH; reading up to a newline lets the path
    // contain spaces.
    if (sscanf(spec, "%llu %llu %llu %259[^\n]", &reader, &first, &count, path) != 4)
        return;
    g_resultPath = path;
    const std::vector<MutationReader>& readers = MutationReaders();
    if (reader >= readers.size())
        return;
    PrepareMutationProcess();
    const MutationReader& r = readers[reader];
    std::vector<SeedFile> seeds = r.makeSeeds();
    GuardFatalSignals(g_resultPath);
    // GetCurrentThread gives a pseudo handle that means whichever thread uses it. In the watchdog
    // it would measure the watchdog, so a real handle is made here, before that thread starts.
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &g_tryThread, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    CloseHandle(CreateThread(NULL, 0, Watchdog, NULL, 0, NULL));
    uint64_t tallies[3] = {0, 0, 0};
    std::string findings;
    for (uint64_t seed = first; seed < first + count; ++seed) {
        FileBytes bytes = MutateSeed(seed, seeds);
        // Seed and thread time are stored before g_tryStart arms the watchdog; in another order a
        // hang could be blamed on the previous seed. The mutation above runs unarmed, so its time
        // does not count.
        g_trySeed = (LONG64)seed;
        g_tryCpuStart = ThreadCpu(g_tryThread);
        g_tryStart = (LONG64)GetTickCount64();
        TryOutcome outcome = TRY_UNSOUND;
        try {
            outcome = r.attempt(bytes);
        } catch (...) {
            // What escapes a reader other than the framework's exceptions ends the program.
            WriteText(g_resultPath, "crashed " + std::to_string(seed) + " " + EscapedText() + "\n");
            TerminateProcess(GetCurrentProcess(), kExitEscaped);
        }
        g_tryStart = 0;
        ++tallies[outcome];
        if (outcome == TRY_UNSOUND)
            findings += "unsound " + std::to_string(seed) + "\n";
    }
    RemoveScratchFolder();
    // Closed and forgotten before the final result is written, so a signal during shutdown cannot
    // write over that text.
    if (g_crashFile >= 0)
        close(g_crashFile);
    g_crashFile = -1;
    // Three counts, then one line per unsound seed, such as "done 90 8 2", "unsound 5", "unsound
    // 17". The parent checks that the counts add up to the batch.
    WriteText(g_resultPath, "done " + std::to_string(tallies[TRY_CLEAN_ERROR]) + " " +
                                std::to_string(tallies[TRY_ACCEPTED]) + " " + std::to_string(tallies[TRY_UNSOUND]) +
                                "\n" + findings);
}

// Needs an entry in tries for each reader, and jobs and batchSize of at least 1, or the loops
// below make no progress.
std::vector<ReaderTally> RunMutationPass(const std::vector<uint64_t>& tries, int jobs, uint64_t batchSize)
{
    const std::vector<MutationReader>& readers = MutationReaders();
    std::vector<ReaderTally> tallies(readers.size());
    std::deque<Job> queue;
    char only[64] = "";
    GetEnvironmentVariableA("ORRELIN_MUTATION_READER", only, sizeof only);
    for (size_t r = 0; r < readers.size(); ++r) {
        tallies[r].name = readers[r].name;
        if (only[0] && tallies[r].name != only)
            continue;
        tallies[r].planned = tries[r];
        // With 1050 tries and batches of 500 the jobs start at 0, 500 and 1000, the last with 50
        // seeds.
        for (uint64_t first = 0; first < tries[r]; first += batchSize)
            queue.push_back({r, first, std::min(batchSize, tries[r] - first), -1});
    }
    std::vector<Failure> failures;
    std::vector<Running> running;
    int serial = 0;

    // A part of a failed batch is done: a failure none of whose parts failed is reported as such.
    auto partDone = [&](int failure, bool failed) {
        if (failure < 0)
            return;
        Failure& f = failures[failure];
        f.failedParts += failed ? 1 : 0;
        // Waits for both parts. If one failed, the fault is followed up there and needs no report
        // here.
        if (--f.pending > 0 || f.failedParts > 0)
            return;
        tallies[f.reader].crashed++;
        tallies[f.reader].findings.push_back("crashed in seeds " + std::to_string(f.first) + ".." +
                                             std::to_string(f.first + f.count - 1) + ", not in a part alone");
    };

    while (!queue.empty() || !running.empty()) {
        while ((int)running.size() < jobs && !queue.empty()) {
            Running child;
            Job job = queue.front();
            queue.pop_front();
            if (!StartChild(job, serial++, &child)) {
                tallies[job.reader].findings.push_back("could not start a child process");
                tallies[job.reader].crashed += job.count;
                continue;
            }
            running.push_back(child);
        }
        std::vector<HANDLE> handles;
        for (const Running& c : running)
            handles.push_back(c.process.hProcess);
        // Wakes when a child ends, or after a second so that overdue children are noticed; which
        // child it was is found by the loop below.
        DWORD wait = WaitForMultipleObjects((DWORD)handles.size(), handles.data(), FALSE, 1000);
        // No step in the loop head: erasing a finished child moves the next one into its place.
        for (size_t i = 0; i < running.size();) {
            Running& c = running[i];
            // A child that outlives every try's limit together is stuck outside the tries.
            ULONGLONG limit = 60000 + c.job.count * 200;
            bool overdue = GetTickCount64() - c.started > limit;
            if (WaitForSingleObject(c.process.hProcess, 0) != WAIT_OBJECT_0 && !overdue) {
                ++i;
                continue;
            }
            if (overdue)
                TerminateProcess(c.process.hProcess, kExitHung);
            // TerminateProcess does not wait for the end, and the exit code and result file are
            // final only after it.
            WaitForSingleObject(c.process.hProcess, INFINITE);
            DWORD code = 1;
            GetExitCodeProcess(c.process.hProcess, &code);
            CloseHandle(c.process.hProcess);
            CloseHandle(c.process.hThread);
            const FileBytes resultBytes = ReadFileBytes(c.resultPath);
            const std::string result(resultBytes.begin(), resultBytes.end());
            DeleteFileA(c.resultPath.c_str());
            // Copied because c refers to the element that the next line erases.
            Job job = c.job;
            running.erase(running.begin() + i);
            ReaderTally& t = tallies[job.reader];
            unsigned long long clean, accepted, unsound, hungSeed;
            if (code == 0 && sscanf(result.c_str(), "done %llu %llu %llu", &clean, &accepted, &unsound) == 3 &&
                clean + accepted + unsound == job.count) {
                t.tried += job.count;
                t.clean += clean;
                t.accepted += accepted;
                t.unsound += unsound;
                // The marker is 9 characters long with its newline. In "\nunsound 17\n" the next
                // newline is at 11, so 11 - 0 - 9 = 2 digits are taken.
                for (size_t at = result.find("\nunsound "); at != std::string::npos;
                     at = result.find("\nunsound ", at + 1))
                    t.findings.push_back("unsound seed " + result.substr(at + 9, result.find('\n', at + 1) - at - 9));
                partDone(job.failure, false);
                continue;
            }
            // The child names a hung try itself; the rest of its batch runs again.
            if (code == kExitHung && sscanf(result.c_str(), "hung %llu", &hungSeed) == 1 && hungSeed >= job.first &&
                hungSeed < job.first + job.count) {
                // Only the hung try is counted. Seeds before it did run, but their outcomes were
                // lost with the child, so they are tried again.
                t.tried++;
                t.hung++;
                t.findings.push_back("hung seed " + std::to_string(hungSeed));
                // Seed 130 hung in a batch of 100 to 199 leaves 30 seeds from 100 and 69 from 131.
                // They carry -1 because the culprit is already known.
                if (hungSeed > job.first)
                    queue.push_front({job.reader, job.first, hungSeed - job.first, -1});
                if (hungSeed + 1 < job.first + job.count)
                    queue.push_front({job.reader, hungSeed + 1, job.first + job.count - hungSeed - 1, -1});
                partDone(job.failure, true);
                continue;
            }
            // The child names a try that let an exception escape.
            if (code != 0 && sscanf(result.c_str(), "crashed %llu", &hungSeed) == 1 &&
                hungSeed >= job.first && hungSeed < job.first + job.count) {
                t.tried++;
                t.crashed++;
                // The first line only; after a signal the stack follows it.
                t.findings.push_back(result.substr(0, result.find('\n')));
                if (hungSeed > job.first)
                    queue.push_front({job.reader, job.first, hungSeed - job.first, -1});
                if (hungSeed + 1 < job.first + job.count)
                    queue.push_front({job.reader, hungSeed + 1, job.first + job.count - hungSeed - 1, -1});
                partDone(job.failure, true);
                continue;
            }
            // A single seed cannot be split, so it is the culprit even though the child left no
            // usable line.
            if (job.count == 1) {
                t.tried++;
                bool hung = code == kExitHung;
                (hung ? t.hung : t.crashed)++;
                char text[96];
                snprintf(text, sizeof text, "%s seed %llu (exit code 0x%lX)", hung ? "hung" : "crashed",
                         (unsigned long long)job.first, (unsigned long)code);
                t.findings.push_back(text);
                partDone(job.failure, true);
                continue;
            }
            partDone(job.failure, true);
            Failure f;
            f.reader = job.reader;
            f.first = job.first;
            f.count = job.count;
            failures.push_back(f);
            int index = (int)failures.size() - 1;
            // The count is at least 2 here, so neither half is empty: 7 seeds become 3 and 4. Both
            // go to the front, the lower half first, ahead of batches not yet tried.
            uint64_t half = job.count / 2;
            queue.push_front({job.reader, job.first + half, job.count - half, index});
            queue.push_front({job.reader, job.first, half, index});
        }
        (void)wait;
    }
    // Readers left out by the environment variable are dropped; a name that matches none gives an
    // empty result.
    std::vector<ReaderTally> run;
    for (size_t r = 0; r < readers.size(); ++r)
        if (!only[0] || tallies[r].name == only)
            run.push_back(tallies[r]);
    return run;
}

std::string FormatTallies(const std::vector<ReaderTally>& tallies)
{
    char line[256];
    std::string text;
    snprintf(line, sizeof line, "%-20s %10s %12s %10s %8s %6s %8s\n", "reader", "tried", "clean error", "accepted",
             "crashed", "hung", "unsound");
    text += line;
    for (const ReaderTally& t : tallies) {
        snprintf(line, sizeof line, "%-20s %10llu %12llu %10llu %8llu %6llu %8llu\n", t.name.c_str(),
                 (unsigned long long)t.tried, (unsigned long long)t.clean, (unsigned long long)t.accepted,
                 (unsigned long long)t.crashed, (unsigned long long)t.hung, (unsigned long long)t.unsound);
        text += line;
    }
    // The first findings of each reader name their seeds.
    const size_t kShown = 20;
    for (const ReaderTally& t : tallies) {
        for (size_t i = 0; i < t.findings.size() && i < kShown; ++i)
            text += "  " + t.name + ": " + t.findings[i] + "\n";
        // With 25 findings, 20 are listed and this line says "5 more".
        if (t.findings.size() > kShown)
            text += "  " + t.name + ": " + std::to_string(t.findings.size() - kShown) + " more\n";
    }
    return text;
}
