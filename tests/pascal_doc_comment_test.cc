/*
 * Turns the text of Pascal documentation comments into a structured description and compares the
 * parts. Read wraps a text as one comment, in the @tag form or in Delphi's XML form, and passes it
 * to ReadDoc; Describe then flattens the resulting runs into a short string that the tables can
 * spell out. The tests cover inline tags, block tags that fill fields of their own, unknown tags
 * with their reports, XML elements and lists.
 */
#include "pascal/doc_comment.h"

#include <gtest/gtest.h>

namespace {

// Runs as letters and texts: T text, L link (target), B line break, P
// paragraph, C preformatted, I list item.
std::string Describe(const pascal::DocText& text) {
  // The run kind indexes kLetters directly, so the letters must stay in the order of the
  // enumerators. A new kind inserted in the middle would shift the output.
  std::string out;
  for (const pascal::DocRun& run : text) {
    static const char kLetters[] = "TLBPCI";
    out += kLetters[static_cast<int>(run.kind)];
    out += "[" + run.text + (run.target.empty() ? "" : "->" + run.target) + "]";
  }
  return out;
}

// Item and TOwner are what @name and @classname expand to, and 7 is the line that reports must
// carry. Without a reports argument the reports go to a local list and are dropped.
pascal::Doc Read(const std::string& text, bool xml, std::vector<pascal::Report>* reports = nullptr) {
  std::vector<pascal::Report> local;
  pascal::Comment c{text, xml, 0, 7};
  return pascal::ReadDoc({c}, "Item", "TOwner", reports ? *reports : local);
}

TEST(PascalDocComment, DescriptionsWithInlineTags) {
  // Neighbouring text joins into one run, so @code and @bold leave no seam. An @ right after a
  // letter, as in a mail address, starts no tag. A link without a label shows its target, and a
  // @longcode that is never closed runs to the end of the comment.
  struct Case {
    const char* comment;
    const char* runs;
  } cases[] = {
      {"Plain words.", "T[Plain words.]"},
      {"See @link(TFoo) and @link(TFoo.Bar the bar).", "T[See ]L[TFoo->TFoo]T[ and ]L[the bar->TFoo.Bar]T[.]"},
      {"Use @code(X := 1) or @bold(bold @italic(it)).", "T[Use X := 1 or bold it.]"},
      {"One@br two", "T[One]B[]T[ two]"},
      {"First.\n\n  Second.", "T[First.]P[]T[Second.]"},
      {"@name of @classname is @true, @false or @nil.", "T[Item of TOwner is True, False or nil.]"},
      {"Mail me@example.org, write @@ and @(.", "T[Mail me@example.org, write @ and (.]"},
      {"@longcode(# a := 1;\n b := 2; #)", "C[ a := 1;\n b := 2;]"},
      {"Then @longcode(# never closed", "T[Then ]C[ never closed]"},
      {"@unorderedList(@item(one) @item(two))", "I[-]T[one]I[-]T[two]"},
      {"@orderedList(@item(a) @item(b))", "I[1.]T[a]I[2.]T[b]"},
      {"x @html(<b>) y", "T[x  y]"},
      {"* starred\n * lines", "T[ starred\n lines]"},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(Read(c.comment, false).description), c.runs) << c.comment;
}

TEST(PascalDocComment, BlockTags) {
  // A block tag without parentheses, like the second @param, runs on over line ends until the next
  // tag. Its first word is the name, and the rest keeps its leading blank and its inner line
  // break.
  pascal::Doc d = Read("Makes it.\n@param(A the first)\n@param B the second\n  on two lines\n"
                       "@returns(the result)\n@raises(EFoo when bad)\n@seealso TBar\n@deprecated(use New)\n"
                       "@abstract(Short.)\n@author Someone",
                       false);
  EXPECT_EQ(Describe(d.description), "T[Makes it.]");
  ASSERT_EQ(d.params.size(), 2u);
  EXPECT_EQ(d.params[0].name, "A");
  EXPECT_EQ(Describe(d.params[0].text), "T[ the first]");
  EXPECT_EQ(d.params[1].name, "B");
  EXPECT_EQ(Describe(d.params[1].text), "T[ the second\n  on two lines]");
  EXPECT_EQ(Describe(d.returns), "T[the result]");
  ASSERT_EQ(d.raises.size(), 1u);
  EXPECT_EQ(d.raises[0].name, "EFoo");
  ASSERT_EQ(d.see_also.size(), 1u);
  EXPECT_EQ(d.see_also[0].name, "TBar");
  EXPECT_TRUE(d.is_deprecated);
  EXPECT_EQ(Describe(d.deprecated), "T[use New]");
  // Without parentheses: @deprecated marks, @seealso takes one name, and
  // the text after them is description.
  pascal::Doc marks = Read("Old. @deprecated Use the new one.\n@seealso TNew and more", false);
  EXPECT_TRUE(marks.is_deprecated);
  EXPECT_TRUE(marks.deprecated.empty());
  ASSERT_EQ(marks.see_also.size(), 1u);
  EXPECT_EQ(marks.see_also[0].name, "TNew");
  // A removed tag leaves the blanks around it: one before @deprecated and one after it give the
  // two blanks after "Old.".
  EXPECT_EQ(Describe(marks.description), "T[Old.  Use the new one.\n and more]");
  EXPECT_EQ(Describe(d.abstract), "T[Short.]");
  ASSERT_EQ(d.notes.size(), 1u);
  // @author has no field of its own and is kept as a note under the tag's name.
  EXPECT_EQ(d.notes[0].name, "author");
  EXPECT_FALSE(d.exclude);
  EXPECT_TRUE(Read("@exclude", false).exclude);
}

TEST(PascalDocComment, AnUnknownTagKeepsItsTextAndIsReported) {
  std::vector<pascal::Report> reports;
  // With parentheses the inner text stays and the tag goes; without them there is no inner text,
  // so the tag itself stays as written.
  pascal::Doc d = Read("A @fancy(styled) word and @lone.", false, &reports);
  EXPECT_EQ(Describe(d.description), "T[A styled word and @lone.]");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].message, "Unknown tag @fancy: its text is kept");
  EXPECT_EQ(reports[0].line, 7u);
  EXPECT_EQ(reports[1].message, "Unknown tag @lone: its text is kept");
}

TEST(PascalDocComment, DelphiXmlComments) {
  std::vector<pascal::Report> reports;
  pascal::Doc d = Read(" <summary>Adds <c>A</c> to <see cref=\"TList\"/> &amp; more.</summary>\n"
                       " <param name=\"A\">the item</param>\n <returns>its index</returns>\n"
                       " <exception cref=\"EList\">when full</exception>\n <seealso cref=\"Remove\"/>\n"
                       " <remarks>Rare <weird>tag</weird>.</remarks>",
                       true, &reports);
  // The remarks follow the summary as a new paragraph. A <see/> without text shows its cref,
  // entities are decoded, and blanks and line ends between the elements leave nothing behind.
  EXPECT_EQ(Describe(d.description), "T[Adds A to ]L[TList->TList]T[ & more.]P[]T[Rare tag.]");
  ASSERT_EQ(d.params.size(), 1u);
  EXPECT_EQ(d.params[0].name, "A");
  EXPECT_EQ(Describe(d.params[0].text), "T[the item]");
  EXPECT_EQ(Describe(d.returns), "T[its index]");
  ASSERT_EQ(d.raises.size(), 1u);
  EXPECT_EQ(d.raises[0].name, "EList");
  ASSERT_EQ(d.see_also.size(), 1u);
  EXPECT_EQ(d.see_also[0].name, "Remove");
  // The other elements are known, so <weird> gives the single report.
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "Unknown tag <weird>: its text is kept");
}

TEST(PascalDocComment, ListsWithAndWithoutParentheses) {
  // An @item without parentheses runs to the next @item or the end of the list and keeps its
  // blanks, hence " first a ". An @itemLabel becomes an item of its own with a colon added.
  struct Case {
    const char* comment;
    const char* runs;
  } cases[] = {
      {"@unorderedList(@item first @code(a) @item second)", "I[-]T[ first a ]I[-]T[ second]"},
      {"@definitionList(@itemLabel(Key) @item(what it does))", "I[-]T[Key:]I[-]T[what it does]"},
      {"@orderedList(@itemSpacing(compact) @item(x))", "I[1.]T[x]"},
      {"See @url(https://example.org the site) @groupBegin", "T[See the site (https://example.org)]"},
  };
  for (const Case& c : cases) {
    std::vector<pascal::Report> reports;
    EXPECT_EQ(Describe(Read(c.comment, false, &reports).description), c.runs) << c.comment;
    // @itemSpacing and @groupBegin add nothing to the text, yet they must count as known tags.
    EXPECT_TRUE(reports.empty()) << c.comment;
  }
}

}  // namespace
