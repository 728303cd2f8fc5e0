// Sorted insertion of read requests and their merge into cached blocks.
#include "busdriver/requests.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace veltra::busdriver {
namespace {

using Range = std::tuple<int, int, int, int>;  // code, block, offset, size

// Adds the ranges in the given order through InsertarPeticion, which sorts them, so the merge gets
// its input as it would in use. The port is fixed at 1, and the casts expect values that fit the
// narrower fields.
std::vector<TAccesoRegulador> Insertar(const std::vector<Range>& ranges) {
  std::vector<TAccesoRegulador> lista;
  for (const auto& [c, b, i, t] : ranges) {
    TAccesoRegulador p;
    p.Puerto = 1;
    p.Codigo = static_cast<uint16_t>(c);
    p.Bloque = static_cast<uint8_t>(b);
    p.Inicio = static_cast<uint16_t>(i);
    p.Tamanio = static_cast<uint16_t>(t);
    InsertarPeticion(lista, p);
  }
  return lista;
}

std::vector<Range> Merge(const std::vector<Range>& ranges) {
  const std::vector<TAccesoRegulador> lista = Insertar(ranges);
  std::vector<Range> out;
  for (const auto& s : FusionarPeticiones(lista)) {
    // Merged blocks start with state 0 and zeroed values, as nothing has been read yet.
    EXPECT_EQ(s.EstadoVLN, 0);
    EXPECT_EQ(s.Valor, decltype(s.Valor){});
    out.emplace_back(s.Codigo, s.Bloque, s.Inicio, s.Tamanio);
  }
  return out;
}

TEST(BusRequests, MergeTable) {
  struct Case {
    const char* what;
    std::vector<Range> ranges;
    std::vector<Range> blocks;
  };
  // A range joins the block before it if it touches or overlaps it and the union is at most 24
  // bytes. Thus 0-11 and 12-23 give exactly 24 and join, while 0-19 and 10-29 would span 30 and
  // stay two overlapping blocks. A range from 3 after one ending at 1 leaves byte 2 uncovered, so
  // it starts a new block.
  const Case cases[] = {
      {"adjacent ranges join", {{1, 7, 0, 4}, {1, 7, 4, 2}}, {{1, 7, 0, 6}}},
      {"joined size above 24 stays apart",
       {{1, 7, 0, 20}, {1, 7, 10, 20}},
       {{1, 7, 0, 20}, {1, 7, 10, 20}}},
      {"different blocks stay apart", {{1, 7, 0, 2}, {1, 8, 2, 2}}, {{1, 7, 0, 2}, {1, 8, 2, 2}}},
      {"the same range twice is one block", {{1, 7, 8, 4}, {1, 7, 8, 4}}, {{1, 7, 8, 4}}},
      {"registration order does not matter", {{1, 7, 4, 2}, {1, 7, 0, 4}}, {{1, 7, 0, 6}}},
      {"a gap starts a new block", {{1, 7, 0, 2}, {1, 7, 3, 2}}, {{1, 7, 0, 2}, {1, 7, 3, 2}}},
      {"a contained range adds nothing", {{1, 7, 0, 10}, {1, 7, 2, 3}}, {{1, 7, 0, 10}}},
      {"exactly 24 bytes join", {{1, 7, 0, 12}, {1, 7, 12, 12}}, {{1, 7, 0, 24}}},
      {"other controllers stay apart", {{2, 7, 0, 2}, {1, 7, 2, 2}}, {{1, 7, 2, 2}, {2, 7, 0, 2}}},
      {"three in a row", {{1, 3, 8, 4}, {1, 3, 0, 4}, {1, 3, 4, 4}}, {{1, 3, 0, 12}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Merge(c.ranges), c.blocks) << c.what;
}

TEST(BusRequests, InsertKeepsCodeBlockOffsetOrderAndDuplicates) {
  // {1,9,5,1} and {1,9,5,2} differ just in size, which is not part of the sort key, so the earlier
  // one stays first.
  const auto lista =
      Insertar({{2, 1, 0, 1}, {1, 9, 5, 1}, {1, 9, 0, 1}, {1, 2, 7, 1}, {1, 9, 5, 2}});
  std::vector<Range> got;
  for (const auto& p : lista) got.emplace_back(p.Codigo, p.Bloque, p.Inicio, p.Tamanio);
  // Equal keys keep their registration order.
  EXPECT_EQ(got, (std::vector<Range>{
                     {1, 2, 7, 1}, {1, 9, 0, 1}, {1, 9, 5, 1}, {1, 9, 5, 2}, {2, 1, 0, 1}}));
}

}  // namespace
}  // namespace veltra::busdriver
