#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/image/PictureAsset.h"
#include "platform/time/Routine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GridLayout.h"

// The picture set as the scene hands it over; GameImages and the controller share one array.
using PictureArray = std::shared_ptr<std::vector<const zk::PictureAsset*>>;
// The picture names of a set in its current order, as a dump shows them (a JSON array).
std::string PictureNames(const PictureArray& set);

// The game core: the board of the memory game and the state of the current run.
//
// The names of its fields and operations (`Answar`, `levelcards`, `mTargetCards`, ...) are the
// contract with the scene, which binds buttons and values to them, and with the driver, whose
// `call`, `set field`, `select` and `dump` name them: they stay spelled as they are.
class MemoryController final : public zk::Component {
  ZK_COMPONENT(MemoryController)
 public:
  // Pictures a run draws its cards from.
  static constexpr int kPicturesInPlay = 119;
  // Finds up to this one bring a next step; the one after it ends the run on the top grade.
  static constexpr int kLastFindWithANextStep = 102;

  static void Reflect(zk::ClassBuilder<MemoryController>& b);
  ~MemoryController() override;

  static MemoryController* instance;

  zk::Ref<zk::EventSystem> eventSystem;
  PictureArray Images;
  zk::Ref<zk::SceneObject> cardObject;
  zk::Ref<zk::SceneObject> questObject;
  zk::Ref<zk::SceneObject> cardsGridObject;
  zk::Ref<zk::GridLayout> cardsGridLayout;
  zk::Ref<zk::SceneObject> questsGridObject;
  zk::Ref<zk::GridLayout> questsGridLayout;
  bool randomizePairs = true;
  zk::Ref<zk::SceneObject> pauseCanvas;
  zk::Ref<zk::SceneObject> gameOverCanvas;
  zk::Ref<zk::SceneObject> victoryCanvas;
  zk::Ref<zk::SceneObject> NextButton;
  zk::Ref<zk::SceneObject> BackButton;
  bool isPaused = false;
  zk::Ref<zk::SceneObject> buttonBeforePause;
  // The card builders' cursor: StartStep walks it over the board, and CreateCard and
  // CreateQuest build the card at it.
  int index = 0;
  int correctCnt = 0;
  int levelcards = 0;
  int targetcards = 0;
  int totalcards = 0;
  std::vector<zk::Ref<zk::SceneObject>> mTargetCards;

  void InitGame();
  void StartStep();
  PictureArray ShuffleImagePairs(PictureArray pairs);
  void CreateCard(bool showName);
  void CreateQuest(bool showName);
  void AddQuest(int latestIdx);
  void Answar();

  void Challenge();
  void SelectObject(zk::SceneObject* selectedObject);
  void Pause(bool showMenu);
  void Unpause();
  void ShowResult();

  // Quest grid layout by count: applied when `levelcards` reaches `count`.
  struct LayoutRow {
    int count;
    float cell;
    float spacingX;
    float spacingY;
  };
  static const std::vector<LayoutRow>& LayoutTable();

 private:
  void Awake() override;
  void Start() override;
  void NextStep();
  // Tells the quest grid what its next card shows, so that its picture is made before the step.
  void AnnounceNextQuest();
  zk::Routine ShowQuest(float delay);
  zk::Routine End(float delay);
  // Refuses a card at `position` unless a run has built the board and a picture is there for it.
  void CheckPosition(int position) const;
  zk::SceneObject& CloneQuestCard(int position);
  void ClearGrid(zk::SceneObject& grid, const zk::SceneObject* keep);
  void ScrambleGrid(zk::SceneObject& grid);

  // A step or the end is on its way after a touch; the touch block must hold until it comes.
  bool continuationPending_ = false;
};
