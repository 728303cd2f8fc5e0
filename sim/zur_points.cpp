/*
 * Mirrors the declared units into RAM, one poll at a time. Start must load the rows first; after
 * that each Poll writes a row's record, settles its status and, when the unit answers, exchanges
 * its eight points with block 5. SetEnabled and StatusOf work on the same rows, so a switch takes
 * effect, and a status changes, only at the next Poll.
 */
#include "sim/zur_points.h"

#include "sim/zur_unit.h"

namespace veltra::sim {

void ZurPoints::Start(const std::vector<ImageZurUnit>& rows) {
  rows_ = {};
  for (size_t n = 0; n < rows.size() && n < rows_.size(); ++n) {
    rows_[n].unit = rows[n];
    rows_[n].used = rows[n].boards != std::array<uint8_t, 4>{};  // a row without boards is unused
  }
}

bool ZurPoints::SetEnabled(int32_t code, bool enabled) {
  bool found = false;
  for (Row& row : rows_) {
    if (row.used && row.unit.code == code) {
      row.enabled = enabled;
      found = true;
    }
  }
  return found;
}

uint8_t ZurPoints::StatusOf(int32_t code) const {
  for (const Row& row : rows_) {
    if (row.used && row.unit.code == code) return row.status;
  }
  return kNoAnswer;
}

void ZurPoints::Poll(std::span<uint8_t> ram, const Finder& find) {
  for (int n = 0; n < kRows; ++n) {
    Row& row = rows_[n];
    if (!row.used) continue;
    // The RAM must hold every used row's record: row 9, the last, ends at 2560 + 250 = 2810 bytes.
    uint8_t* record = ram.data() + kRecordsBlock * 256 + kRecordSize * n;
    uint8_t* points = ram.data() + kPointsBlock * 256 + 16 * n;
    record[0] = row.unit.code;
    for (size_t s = 0; s < 4; ++s) record[1 + s] = row.unit.boards[s];
    ZurUnit* unit = find ? find(row.unit.code) : nullptr;
    // Disabled wins over a missing unit. On either early exit the row's points in block 5 keep
    // their last values.
    if (!row.enabled) {
      row.status = kDisabled;
      record[kStatusOffset] = kDisabledBit;
      continue;
    }
    // A unit carrying other boards than the program declares refuses its requests.
    if (unit == nullptr || unit->boards() != row.unit.boards) {
      row.status = kNoAnswer;
      record[kStatusOffset] = kNoAnswerBit;
      continue;
    }
    if (unit->resetPending()) {
      // The unit restarted: this poll reports it and acknowledges the reset.
      row.status = kInReset;
      record[kStatusOffset] = kResetBit;
      unit->AcknowledgeReset();
    } else {
      row.status = kOk;
      record[kStatusOffset] = 0;
    }
    for (int p = 1; p <= 8; ++p) {
      uint8_t* value = points + 2 * (p - 1);
      // Two points share a board, so points 3 and 4 both look at boards[1].
      if (ZurUnit::IsInput(row.unit.boards[(p - 1) / 2])) {
        const uint16_t v = unit->point(p);
        value[0] = static_cast<uint8_t>(v);
        value[1] = static_cast<uint8_t>(v >> 8);
      } else {
        unit->SetOutput(p, static_cast<uint16_t>(value[0] | value[1] << 8));
      }
    }
  }
}

}  // namespace veltra::sim
