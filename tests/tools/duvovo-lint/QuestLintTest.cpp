// duvovo-lint on the quest's and the workshop's sections: each problem named by its file and JSON path.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/testing/TestApp.h"

namespace {

namespace fs = std::filesystem;

// Climbs three folders from this source file to the project's root. The path is fixed when the
// test is compiled, so the source tree must still be there at run time.
fs::path shippedDir() {
    return fs::path(__FILE__).parent_path() / ".." / ".." / ".." / "assets" / "tuning";
}

// Binary mode keeps the line breaks as they are, which the searches for ",\n    {" depend on. A
// file that can't be opened reads as an empty string, and the next replacement then fails.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Changes the first match only. The assertion leaves just this helper, so the calling test is
// marked as failed but goes on.
void replaceOnce(std::string& text, const std::string& what, const std::string& with) {
    const size_t at = text.find(what);
    ASSERT_NE(at, std::string::npos) << what;
    text.replace(at, what.size(), with);
}

// The exit code stays -1 when the program could not be started or did not exit normally, so it
// can't be mistaken for a real one.
struct LintRun {
    int exitCode = -1;
    std::string output;
};

LintRun lint(const fs::path& dir) {
    LintRun run;
    // The program is expected beside the resource folder. The quotes let both paths contain
    // spaces, and error output is merged into the same pipe.
    const std::string program = (fs::path(DUVOVO_RES_DIR).parent_path() / "duvovo-lint").string();
    FILE* pipe = popen(("'" + program + "' '" + dir.string() + "' 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    // Closing waits for the program and yields its status. The output is read to its end first, so
    // the program is not cut off while still writing.
    const int status = pclose(pipe);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

TEST(QuestLintTest, NamesEveryQuestAndWeaponProblemByFileAndPath) {
    engine::testing::TestApp app;  // a writable folder of its own
    const fs::path dir = fs::path(app.writableDir()) / "tuning";
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(shippedDir()))
        fs::copy_file(entry.path(), dir / entry.path().filename());

    std::string enemies = readFile(dir / "1_Enemy.json");
    // Two enemies swapped, and a world without hit points for the fox.
    replaceOnce(enemies, "\"enemyId\": 3,", "\"enemyId\": @,");
    // Going through @ keeps the two records apart. Swapping directly would leave two records with
    // id 3, and the last replacement would find whichever came first.
    replaceOnce(enemies, "\"enemyId\": 4,", "\"enemyId\": 3,");
    replaceOnce(enemies, "\"enemyId\": @,", "\"enemyId\": 4,");
    // Six values remain, so index 6, world 7, has none.
    replaceOnce(enemies, "[70, 120, 200, 345, 585, 995, 1690]", "[70, 120, 200, 345, 585, 995]");
    std::ofstream(dir / "1_Enemy.json") << enemies;

    std::string rewards = readFile(dir / "2_BossRewards.json");
    replaceOnce(rewards, "\"singleCoinValue\": 25", "\"singleCoinValue\": 0");
    // The last world's record dropped.
    const size_t last = rewards.rfind(",\n    {");
    ASSERT_NE(last, std::string::npos);
    // Cutting at the last separator drops the comma together with the record. The closing brackets
    // are then written back so the file stays valid JSON and only the missing record is reported.
    rewards = rewards.substr(0, last) + "\n  ]\n}\n";
    std::ofstream(dir / "2_BossRewards.json") << rewards;

    std::string weapons = readFile(dir / "3_Weapon.json");
    // A cost column past the eight kinds, and the last weapon gone.
    replaceOnce(weapons, "[[2, 0, 0, 0, 0, 0, 0, 0]", "[[2, 0, 0, 0, 0, 0, 0, 0, 1]");
    const size_t glove = weapons.rfind(",\n    {");
    ASSERT_NE(glove, std::string::npos);
    weapons = weapons.substr(0, glove) + "\n  ]\n}\n";
    std::ofstream(dir / "3_Weapon.json") << weapons;

    // One run must report all six problems, so the linter can't stop at the first.
    const LintRun run = lint(dir);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const std::string e = (dir / "1_Enemy.json").string() + ": ";
    const std::string r = (dir / "2_BossRewards.json").string() + ": ";
    const std::string w = (dir / "3_Weapon.json").string() + ": ";
    for (const std::string& expected :
         {e + "Enemy[3].enemyId: enemy 4 comes where enemy 3 belongs; the list is out of order (read by its "
              "id)",
          e + "Enemy[1].enemyHp[6]: no hit points for world 7; read as 1",
          r + "BossRewards[0].singleCoinValue: 0 is not a coin value; a defeat drops its coins as one piece",
          r + "BossRewards: no record for world 7 (stage 6); its general drops one life only",
          w + "Weapon[0].elementsToForge[0][8]: names no Materia kind (the columns are copper, silver, gold, "
              "platinum, earth, water, wind, fire); ignored",
          w + "Weapon: 1 of 17 weapons missing (ids 16); they cannot be forged"})
        EXPECT_NE(run.output.find(expected + "\n"), std::string::npos) << expected << "\n---\n" << run.output;
}

}  // namespace
