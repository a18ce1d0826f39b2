/*
 * Runs a memory game in which the player must keep finding the newest picture. InitGame resets the
 * run and StartStep builds two grids: the cards to memorise, and the same pictures plus one new
 * one to choose from. Answar shows the first grid, Challenge swaps in the second, and SelectObject
 * judges a touch. A right choice schedules NextStep, which adds one more picture; a wrong one, or
 * the last picture, goes through End to ShowResult and GameManager::GameOver. Positions in Images,
 * mTargetCards and the quest cards' names all mean the same thing, and isPaused blocks touches
 * between steps.
 */
#include "Assets/Scripts/MemoryController.h"

#include <algorithm>
#include <string>

#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/SoundManager.h"
#include "platform/core/EngineFacades.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace zk;

MemoryController* MemoryController::instance = nullptr;

namespace {

// A missing card, child or Image component gives null, which NameOf turns into a JSON null instead
// of failing.
const PictureAsset* PictureOf(const SceneObject* card) {
  const SceneObject* image = card ? card->Find("CardFront/Image") : nullptr;
  const Image* img = image ? image->GetComponent<Image>() : nullptr;
  return img ? img->sprite : nullptr;
}

std::string NameOf(const PictureAsset* p) { return p ? json::Quote(p->name) : json::Null(); }

// Children of a grid other than its template, in child order.
template <class F>
void ForEachCard(const SceneObject& grid, const SceneObject* keep, F&& f) {
  for (int i = 0; i < grid.ChildCount(); ++i)
    if (SceneObject* c = grid.Child(i); c != keep) f(*c);
}

}  // namespace

void MemoryController::Reflect(ClassBuilder<MemoryController>& b) {
  b.Operation("InitGame", &MemoryController::InitGame)
      .Operation("StartStep", &MemoryController::StartStep)
      .Operation("CreateCard", &MemoryController::CreateCard)
      .Operation("CreateQuest", &MemoryController::CreateQuest)
      .Operation("AddQuest", &MemoryController::AddQuest)
      .Operation("Answar", &MemoryController::Answar)
      .Operation("Challenge", &MemoryController::Challenge)
      .Operation("SelectObject", &MemoryController::SelectObject)
      .Operation("Pause", &MemoryController::Pause)
      .Operation("Unpause", &MemoryController::Unpause)
      .Operation("ShowResult", &MemoryController::ShowResult)
      .Operation("NextStep", &MemoryController::NextStep, Access::Private);
  b.Field("cardObject", &MemoryController::cardObject)
      .Field("questObject", &MemoryController::questObject)
      .Field("cardsGridObject", &MemoryController::cardsGridObject)
      .Field("cardsGridLayout", &MemoryController::cardsGridLayout)
      .Field("questsGridObject", &MemoryController::questsGridObject)
      .Field("questsGridLayout", &MemoryController::questsGridLayout)
      .Field("randomizePairs", &MemoryController::randomizePairs, FieldRole::Setting)
      .Field("pauseCanvas", &MemoryController::pauseCanvas)
      .Field("gameOverCanvas", &MemoryController::gameOverCanvas)
      .Field("victoryCanvas", &MemoryController::victoryCanvas)
      .Field("NextButton", &MemoryController::NextButton)
      .Field("BackButton", &MemoryController::BackButton)
      .Field("isPaused", &MemoryController::isPaused)
      .Field("buttonBeforePause", &MemoryController::buttonBeforePause)
      .Field("index", &MemoryController::index)
      .Field("correctCnt", &MemoryController::correctCnt)
      .Field("levelcards", &MemoryController::levelcards)
      .Field("targetcards", &MemoryController::targetcards)
      .Field("totalcards", &MemoryController::totalcards)
      .Field("mTargetCards", &MemoryController::mTargetCards);
  // The board as the player will see it: cards a new board replaced are gone before the next
  // frame draws, though they stay children until the frame ends.
  b.Computed("memorise", [](const MemoryController& m, const std::string& key, StateDump& d) {
    std::vector<std::string> names;
    if (m.cardsGridObject)
      ForEachCard(*m.cardsGridObject, m.cardObject.Get(), [&](SceneObject& c) {
        if (!c.IsPendingDestroy()) names.push_back(NameOf(PictureOf(&c)));
      });
    d.Put(key, json::Array(names));
  });
  // Quest cards are named after their position in Images, so this lists positions in child order,
  // such as "2", "0", "1".
  b.Computed("quest", [](const MemoryController& m, const std::string& key, StateDump& d) {
    std::vector<std::string> names;
    if (m.questsGridObject)
      ForEachCard(*m.questsGridObject, m.questObject.Get(), [&](SceneObject& c) {
        if (!c.IsPendingDestroy()) names.push_back(json::Quote(c.Name()));
      });
    d.Put(key, json::Array(names));
  });
  b.Computed("questPictures", [](const MemoryController& m, const std::string& key, StateDump& d) {
    std::vector<std::string> names;
    // Runs up to and including levelcards, because that position holds the newest picture. The
    // list is in position order, so its last entry is the right answer.
    for (int i = 0; i <= m.levelcards && i < static_cast<int>(m.mTargetCards.size()); ++i)
      names.push_back(NameOf(PictureOf(m.mTargetCards[static_cast<size_t>(i)].Get())));
    d.Put(key, json::Array(names));
  });
  b.Computed("Images", [](const MemoryController& m, const std::string& key, StateDump& d) {
    d.Put(key, PictureNames(m.Images));
  });
}

std::string PictureNames(const PictureArray& set) {
  std::vector<std::string> names;
  if (set)
    for (const PictureAsset* p : *set) names.push_back(NameOf(p));
  return json::Array(names);
}

MemoryController::~MemoryController() {
  if (instance == this) instance = nullptr;
}

void MemoryController::Awake() {
  if (!instance) instance = this;
}

void MemoryController::Start() {
  Input::SetMultiTouch(false);
  eventSystem = EventSystem::Current();
  if (gameOverCanvas) gameOverCanvas->SetActive(false);
  if (victoryCanvas) victoryCanvas->SetActive(false);
  if (pauseCanvas) pauseCanvas->SetActive(false);
}

// A row takes effect when levelcards reaches its count and stays in force until the next row's
// count: 7 still uses the row for 6. The rows are matched by equality, so counts must not repeat.
const std::vector<MemoryController::LayoutRow>& MemoryController::LayoutTable() {
  static const std::vector<LayoutRow> rows = {
      {6, 285, 90, 90},  {8, 285, 52, 52},  {12, 285, 38, 38}, {15, 240, 32, 32}, {20, 215, 30, 30},
      {24, 200, 28, 28}, {28, 185, 26, 26}, {35, 170, 24, 24}, {40, 160, 20, 20}, {48, 150, 18, 18},
      {54, 140, 15, 17}, {70, 130, 13, 13}, {77, 124, 12, 12}, {88, 118, 11, 11}, {96, 112, 10, 10},
  };
  return rows;
}

void MemoryController::InitGame() {
  // What the last run left pending must not reach into this one: a late step would add a card
  // to the new board, a late end would pull the player onto the result screen.
  CancelInvoke("NextStep");
  StopAllRoutines();
  // With the pending step and routines cancelled, nothing is left to wait for; a stale true here
  // would make Unpause keep touches blocked.
  continuationPending_ = false;

  totalcards = kPicturesInPlay;
  // targetcards stays one above levelcards, here and in NextStep. The player memorises positions 0
  // and 1 and then chooses among 0 to 2, where 2 is the new one.
  levelcards = 2;
  targetcards = 3;
  questsGridLayout->cellSize = {285, 285};
  questsGridLayout->spacing = {130, 130};
  // The layout table has no row for 3, the next count, so no change of cell size is announced.
  questsGridLayout->nextCellSize.reset();
  cardsGridLayout->constraintCount = levelcards;
  StartStep();
}

// Spares the template `keep`, from which the next cards are cloned.
void MemoryController::ClearGrid(SceneObject& grid, const SceneObject* keep) {
  // Destruction waits for the end of the frame, so the count holds still during the walk.
  for (int i = 0; i < grid.ChildCount(); ++i)
    if (SceneObject* child = grid.Child(i); child != keep) child->Destroy();
}

// The template is moved about along with the cards. That does no harm, since ClearGrid and
// ForEachCard recognise it by identity and not by its place.
void MemoryController::ScrambleGrid(SceneObject& grid) {
  for (int p = 1; p < grid.ChildCount(); ++p) {
    SceneObject* child = grid.Child(p);
    if (Random::Value() > 0.5f)
      child->SetAsFirstSibling();
    else
      child->SetAsLastSibling();
  }
}

void MemoryController::StartStep() {
  ClearGrid(*cardsGridObject, cardObject.Get());
  ClearGrid(*questsGridObject, questObject.Get());
  // Must come before any card is made: cards and later quests look pictures up by position, so a
  // reorder during the run would repeat some pictures and drop others.
  if (randomizePairs) ShuffleImagePairs(Images);

  // The template is switched on only while it is being cloned, then hidden so that it does not
  // show among the cards.
  cardObject->SetActive(true);
  // Drops the references to the previous board and leaves null at positions not yet in play. The
  // size also serves as CheckPosition's upper limit.
  mTargetCards.assign(static_cast<size_t>(totalcards), nullptr);
  Debug::Log("index : " + std::to_string(index) + " / currentPair : " + std::to_string(0) +
             " / levelcards : " + std::to_string(levelcards) + " / totalcards : " + std::to_string(totalcards));
  // The loop counter is the member `index` because CreateCard and CreateQuest read their position
  // from it. After both loops it stands at targetcards.
  for (index = 0; index < levelcards; ++index) CreateCard(false);
  cardObject->SetActive(false);

  questObject->SetActive(true);
  Debug::Log("index : " + std::to_string(index) + " / currentPair : " + std::to_string(0) +
             " / targetcards : " + std::to_string(targetcards) + " / totalcards : " + std::to_string(totalcards));
  for (index = 0; index < targetcards; ++index) CreateQuest(false);
  questsGridObject->SetActive(false);
  questObject->SetActive(false);

  ScrambleGrid(*cardsGridObject);
  ScrambleGrid(*questsGridObject);
  AnnounceNextQuest();
  // Brings up the memorising view and zeroes the count, so a new run needs no separate reset of
  // correctCnt.
  Answar();
  isPaused = false;
}

// Tells the quest grid's layout which picture NextStep will add, one step ahead. With levelcards
// at 2 that is position 3, the one NextStep passes to AddQuest after raising levelcards. Both
// fields are cleared when no further picture is in play, so no old announcement lingers.
void MemoryController::AnnounceNextQuest() {
  const int next = levelcards + 1;
  const bool known = Images && next < totalcards && static_cast<size_t>(next) < Images->size();
  questsGridLayout->nextLike = known ? questObject : Ref<SceneObject>();
  questsGridLayout->nextPicture = known ? (*Images)[static_cast<size_t>(next)] : nullptr;
}

// Swaps each place with a random one from itself onward, within the first totalcards entries;
// pictures beyond those stay out of play. It works on the member Images, which must hold at least
// totalcards entries, and hands its argument back. Since GameImages shares the same array, its
// order changes too.
PictureArray MemoryController::ShuffleImagePairs(PictureArray pairs) {
  auto& set = *Images;
  for (int i = 0; i < totalcards; ++i) {
    int j = Random::Range(i, totalcards);
    std::swap(set[static_cast<size_t>(i)], set[static_cast<size_t>(j)]);
  }
  return pairs;
}

// Guards the indexing of both mTargetCards and Images, so the smaller size decides: a board of 5
// with 3 pictures accepts 0 to 2. Callers index right after it and rely on Refuse not returning.
void MemoryController::CheckPosition(int position) const {
  const size_t board = mTargetCards.size();
  if (board == 0) Refuse("no board yet: no run has started");
  const size_t pictures = Images ? Images->size() : 0;
  if (position < 0 || static_cast<size_t>(position) >= std::min(board, pictures))
    Refuse("position " + std::to_string(position) + " is outside the board (0 to " +
           std::to_string(std::min(board, pictures) - 1) + ")");
}

// Adds the picture at `index` to the memorising grid. showName swaps the image for the picture's
// name as text; StartStep always passes false.
void MemoryController::CreateCard(bool showName) {
  CheckPosition(index);
  SceneObject& card = cardObject->GetScene().Instantiate(*cardObject, *cardsGridObject);
  card.scale = cardObject->scale;
  card.position = {0, 0};
  const PictureAsset* picture = (*Images)[static_cast<size_t>(index)];
  if (SceneObject* image = card.Find("CardFront/Image")) {
    image->SetActive(!showName);
    if (!showName) image->GetComponent<Image>()->sprite = picture;
  }
  if (SceneObject* text = card.Find("CardFront/Text")) {
    text->SetActive(showName);
    text->GetComponent<Text>()->text = picture->name;
  }
  if (eventSystem) eventSystem->SetSelected(&card);
}

// The shared part of CreateQuest and AddQuest. It does no range check of its own, so callers must
// run CheckPosition first.
SceneObject& MemoryController::CloneQuestCard(int position) {
  SceneObject& card = questObject->GetScene().Instantiate(*questObject, *questsGridObject);
  // SelectObject compares these names to judge an answer, so the name must remain the position.
  card.SetName(std::to_string(position));
  // The listener holds references it can test, not raw pointers, because the card or the
  // controller may be gone when a press arrives.
  Ref<MemoryController> self(this);
  Ref<SceneObject> target(&card);
  card.GetComponent<Button>()->AddListener([self, target] {
    if (self && target) self->SelectObject(target.Get());
  });
  card.scale = questObject->scale;
  card.position = {0, 0};
  mTargetCards[static_cast<size_t>(position)] = &card;
  return card;
}

void MemoryController::CreateQuest(bool showName) {
  CheckPosition(index);
  SceneObject& card = CloneQuestCard(index);
  if (SceneObject* image = card.Find("CardFront/Image")) {
    image->SetActive(!showName);
    if (!showName) image->GetComponent<Image>()->sprite = (*Images)[static_cast<size_t>(index)];
  }
  if (eventSystem) eventSystem->SetSelected(&card);
}

// Unlike CreateQuest it takes the position as an argument, since NextStep does not move `index`,
// and it always shows the picture.
void MemoryController::AddQuest(int latestIdx) {
  CheckPosition(latestIdx);
  SceneObject& card = CloneQuestCard(latestIdx);
  if (SceneObject* image = card.Find("CardFront/Image")) {
    image->SetActive(true);
    image->GetComponent<Image>()->sprite = (*Images)[static_cast<size_t>(latestIdx)];
  }
  if (eventSystem) eventSystem->SetSelected(&card);
}

// Shows the cards to memorise and hides the quests; the quest cards go back to "Idle" so that an
// earlier "Select" or "Unselect" does not remain on them. Only the count restarts: levelcards and
// the quest cards stay as they are.
void MemoryController::Answar() {
  NextButton->SetActive(true);
  BackButton->SetActive(false);
  ForEachCard(*questsGridObject, questObject.Get(), [](SceneObject& card) {
    if (auto* animator = card.GetComponent<Animator>()) animator->Play("Idle");
  });
  cardsGridObject->SetActive(true);
  questsGridObject->SetActive(false);
  correctCnt = 0;
}

void MemoryController::Challenge() { StartRoutine(ShowQuest(0.5f)); }

// Plays "Remove" on the memorised cards and swaps the grids only after the delay, so the animation
// has time to be seen. InitGame's StopAllRoutines also cancels a swap still waiting here.
Routine MemoryController::ShowQuest(float delay) {
  ForEachCard(*cardsGridObject, cardObject.Get(), [](SceneObject& card) {
    if (auto* animator = card.GetComponent<Animator>()) animator->Play("Remove");
  });
  co_await WaitForSeconds{delay};
  NextButton->SetActive(false);
  BackButton->SetActive(true);
  cardsGridObject->SetActive(false);
  questsGridObject->SetActive(true);
  if (SoundManager* sound = SoundManager::instance()) sound->PlayGameBGM();
}

void MemoryController::SelectObject(SceneObject* selectedObject) {
  if (isPaused || !selectedObject) return;  // touches during a pending step are dropped
  if (eventSystem) eventSystem->SetSelected(selectedObject);
  // The right answer is always the quest at position levelcards. With levelcards at 5 the grid
  // holds "0" to "5" and only "5" is correct. The bounds check gives null before a board exists,
  // and the touch then counts as wrong.
  SceneObject* newest = levelcards >= 0 && static_cast<size_t>(levelcards) < mTargetCards.size()
                            ? mTargetCards[static_cast<size_t>(levelcards)].Get()
                            : nullptr;
  auto* animator = selectedObject->GetComponent<Animator>();
  SoundManager* sound = SoundManager::instance();
  if (newest && selectedObject->Name() == newest->Name()) {
    Debug::Log("정답");
    // Blocks further touches until NextStep, so a double tap cannot count twice or schedule two
    // steps.
    isPaused = true;
    ++correctCnt;
    if (animator) {
      animator->Play("Unselect");
      if (sound) sound->PlayOneTime(sound->soundCorrect);
    }
    // Lets Unpause know that a step or an end is still due, so closing the pause menu does not
    // reopen the board early.
    continuationPending_ = true;
    // The Back button's view resets the count but not the board: the last picture ends the run.
    if (correctCnt <= kLastFindWithANextStep && levelcards + 1 < totalcards)
      Invoke("NextStep", 1.0f);
    else
      StartRoutine(End(1.0f));
  } else {
    Debug::Log("오답");
    isPaused = true;
    if (animator) {
      animator->Play("Select");
      if (sound) sound->PlayOneTime(sound->soundWrong);
    }
    continuationPending_ = true;
    StartRoutine(End(1.0f));
  }
}

// Runs a second after a right choice. levelcards must go up first, because the layout lookup,
// AddQuest and AnnounceNextQuest all work from the new value. The quest grid stays in view, so the
// player goes straight on to the next choice.
void MemoryController::NextStep() {
  continuationPending_ = false;
  ++levelcards;
  ++targetcards;
  GameManager::instance->levelCards->text = "levelcards : " + std::to_string(levelcards);
  questsGridLayout->nextCellSize.reset();
  // Looks for two rows, so it does not stop at the first match. At 14 no row matches and the cells
  // stay at 285, but row 15 announces 240; the step to 15 then applies it.
  for (const LayoutRow& row : LayoutTable()) {
    if (row.count == levelcards) {
      questsGridLayout->cellSize = {row.cell, row.cell};
      questsGridLayout->spacing = {row.spacingX, row.spacingY};
    }
    if (row.count == levelcards + 1) questsGridLayout->nextCellSize = Vec2{row.cell, row.cell};
  }
  questObject->SetActive(true);
  AddQuest(levelcards);
  questObject->SetActive(false);
  AnnounceNextQuest();
  // Inserting each child at a uniform place among those before it makes every order equally likely.
  SceneObject& grid = *questsGridObject;
  for (int p = 1; p < grid.ChildCount(); ++p) grid.Child(p)->SetSiblingIndex(Random::Range(0, p + 1));
  isPaused = false;
}

void MemoryController::Pause(bool showMenu) {
  isPaused = true;
  Time::SetScale(0);
  // Remembers the selection so that Unpause can put it back.
  if (eventSystem) buttonBeforePause = eventSystem->Selected();
  if (showMenu && pauseCanvas) pauseCanvas->SetActive(true);
}

void MemoryController::Unpause() {
  // A touch already taken keeps its block until its step or end has come.
  isPaused = continuationPending_;
  Time::SetScale(1);
  if (pauseCanvas) pauseCanvas->SetActive(false);
  if (eventSystem) eventSystem->SetSelected(buttonBeforePause.Get());
}

// ShowResult fills in the texts and grade before GameOver brings up the result screen. isPaused is
// left set, so late touches are still dropped; StartStep clears it for the next run.
Routine MemoryController::End(float delay) {
  co_await WaitForSeconds{delay};
  continuationPending_ = false;
  ShowResult();
  GameManager::instance->GameOver();
}

void MemoryController::ShowResult() {
  GameManager& gm = *GameManager::instance;
  gm.Score->text = "Score : " + std::to_string(correctCnt);
  gm.score = std::to_string(correctCnt);
  if (!gm.name || gm.name->empty()) {
    gm.name = "???";
    gm.UserName->text = "???";
  } else {
    gm.UserName->text = "NAME: " + *gm.name;
  }
  // Hides the panel of an earlier result, since only one grade may show.
  for (auto& panel : gm.Grade)
    if (panel) panel->SetActive(false);

  struct GradeRow {
    int below;  // first count that no longer earns this grade
    const char* letter;
    int panel;
    const zk::AudioClip* SoundManager::*clip;
  };
  // Rows must stay in ascending order of `below`, as the first match wins. A count of 20 is not
  // below 20, so it passes "F" and earns "E" with panel 6.
  static const GradeRow rows[] = {
      {4, "N", 9, &SoundManager::soundResultH},   {20, "F", 7, &SoundManager::soundResultF},
      {35, "E", 6, &SoundManager::soundResultE},  {50, "D", 5, &SoundManager::soundResultD},
      {70, "C", 4, &SoundManager::soundResultC},  {85, "B", 3, &SoundManager::soundResultB},
      {95, "A", 2, &SoundManager::soundResultA},  {103, "S", 1, &SoundManager::soundResultS},
      {104, "P", 0, &SoundManager::soundResultP},
  };
  // Starts from the last row, so a count of 104 or more still gets "P".
  const GradeRow* row = &rows[std::size(rows) - 1];
  for (const GradeRow& r : rows)
    if (correctCnt < r.below) {
      row = &r;
      break;
    }
  // Grade needs a panel at every index the table names, the highest being 9.
  gm.Grade[static_cast<size_t>(row->panel)]->SetActive(true);
  gm.level = row->letter;
  // The table stores pointers to members, so the clip is read from the current SoundManager at
  // this moment.
  if (SoundManager* sound = SoundManager::instance()) sound->PlayOneTime(sound->*(row->clip));
}
