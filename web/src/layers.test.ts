// The layering of web/src, checked on every run: each folder imports only its
// own layer and those below it, pure rules stay pure, and no files import
// each other in a circle. A wrong import fails here with the file and the
// line to change, before it can grow into a tangle.
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';
import { describe, expect, it } from 'vitest';

/**
 * Lowest first: a folder may import its own layer and the ones before it in
 * this list. The order binds shipped code; a test may reach any folder to set
 * up what it tests.
 */
const LAYERS = ['rules', 'bridge', 'state', 'ui', 'print', 'frame', 'screens', 'shell', '(root)'] as const;
/** Helpers for tests; shipped code never imports them. */
const TEST_HELPERS = 'testing';

const isTest = (file: string) => /\.test\.tsx?$/.test(file);
const layerOf = (file: string) => (file.includes('/') ? file.slice(0, file.indexOf('/')) : '(root)');
const isReact = (spec: string) => /(^|[/-])react([/-]|$)/.test(spec);

/** `spec` as written; `to` the file it names, relative to web/src (null for a package); `line` from 1. */
interface Import {
  spec: string;
  to: string | null;
  line: number;
}

function importsOf(file: string, source: ts.SourceFile, files: ReadonlySet<string>): Import[] {
  return ts.preProcessFile(source.text, true, true).importedFiles.map(({ fileName: spec, pos }) => {
    let to: string | null = null;
    if (spec.startsWith('.')) {
      const base = path.posix.join(path.posix.dirname(file), spec.split('?')[0]!);
      to = ['', '.ts', '.tsx', '/index.ts', '/index.tsx'].map((end) => base + end).find((c) => files.has(c)) ?? null;
    }
    return { spec, to, line: source.getLineAndCharacterOfPosition(pos).line + 1 };
  });
}

/** Module-level `let` and `var`: state that a rule must not keep. */
function moduleVariables(source: ts.SourceFile): number[] {
  return source.statements
    .filter((s) => ts.isVariableStatement(s) && (s.declarationList.flags & ts.NodeFlags.Const) === 0)
    .map((s) => source.getLineAndCharacterOfPosition(s.getStart(source)).line + 1);
}

/** The groups of files that reach each other through imports (strongly connected), each once. */
function circularGroups(edges: ReadonlyMap<string, readonly string[]>): string[][] {
  const index = new Map<string, number>();
  const low = new Map<string, number>();
  const stack: string[] = [];
  const found: string[][] = [];
  const visit = (node: string) => {
    index.set(node, index.size);
    low.set(node, index.get(node)!);
    stack.push(node);
    for (const next of edges.get(node) ?? []) {
      if (!index.has(next)) {
        visit(next);
        low.set(node, Math.min(low.get(node)!, low.get(next)!));
      } else if (stack.includes(next)) {
        low.set(node, Math.min(low.get(node)!, index.get(next)!));
      }
    }
    if (low.get(node) === index.get(node)) {
      const group = stack.splice(stack.indexOf(node));
      if (group.length > 1 || (edges.get(node) ?? []).includes(node)) found.push(group.sort());
    }
  };
  for (const node of edges.keys()) if (!index.has(node)) visit(node);
  return found;
}

/** One shortest circle through the first file of a group: "a → b → a". */
function oneCircle(group: readonly string[], edges: ReadonlyMap<string, readonly string[]>): string {
  const start = group[0]!;
  const inGroup = new Set(group);
  const cameFrom = new Map<string, string>();
  const queue = [start];
  while (queue.length > 0) {
    const node = queue.shift()!;
    for (const next of edges.get(node) ?? []) {
      if (!inGroup.has(next) || cameFrom.has(next)) continue;
      cameFrom.set(next, node);
      if (next === start) queue.length = 0;
      else queue.push(next);
    }
  }
  const between: string[] = [];
  for (let node = cameFrom.get(start)!; node !== start; node = cameFrom.get(node)!) between.unshift(node);
  return [start, ...between, start].join(' → ');
}

/** Every breach of the layering in a tree of files (path relative to web/src → text). */
function layeringProblems(tree: ReadonlyMap<string, string>): string[] {
  const files = new Set(tree.keys());
  const problems: string[] = [];
  const edges = new Map<string, string[]>();
  for (const [file, text] of tree) {
    if (!/\.tsx?$/.test(file)) continue;
    const layer = layerOf(file);
    const rank = (LAYERS as readonly string[]).indexOf(layer);
    if (rank < 0 && layer !== TEST_HELPERS) problems.push(`${file}: folder ${layer}/ has no place in the layer order`);
    const source = ts.createSourceFile(file, text, ts.ScriptTarget.Latest);
    const imports = importsOf(file, source, files);
    edges.set(file, imports.flatMap((i) => (i.to === null ? [] : [i.to])));
    const at = (i: Import) => `${file}:${i.line}`;
    for (const i of imports) {
      if (i.to === null) {
        if (isReact(i.spec) && (layer === 'rules' || layer === 'bridge') && !isTest(file)) {
          problems.push(`${at(i)}: ${layer}/ uses no React, but imports ${i.spec}`);
        }
        continue;
      }
      if (isTest(file)) continue;
      const target = layerOf(i.to);
      if (target === TEST_HELPERS && layer !== TEST_HELPERS) {
        problems.push(`${at(i)}: shipped code imports the test helper ${i.to}`);
      } else if ((LAYERS as readonly string[]).indexOf(target) > rank) {
        problems.push(`${at(i)}: ${layer}/ may not import ${target}/ (${i.to})`);
      }
    }
    if (layer === 'rules' && !isTest(file)) {
      for (const line of moduleVariables(source)) problems.push(`${file}:${line}: rules/ keeps no module state (let or var)`);
    }
  }
  for (const group of circularGroups(edges)) problems.push(`import circle: ${oneCircle(group, edges)}`);
  return problems;
}

function readTree(root: string): Map<string, string> {
  const tree = new Map<string, string>();
  const walk = (dir: string) => {
    for (const entry of readdirSync(path.join(root, dir), { withFileTypes: true })) {
      const rel = dir === '' ? entry.name : `${dir}/${entry.name}`;
      if (entry.isDirectory()) walk(rel);
      else if (/\.tsx?$/.test(entry.name)) tree.set(rel, readFileSync(path.join(root, rel), 'utf8'));
    }
  };
  walk('');
  return tree;
}

describe('layering of web/src', () => {
  it('holds for every file', () => {
    const tree = readTree(path.dirname(fileURLToPath(import.meta.url)));
    expect(tree.size).toBeGreaterThan(100);
    expect(layeringProblems(tree)).toEqual([]);
  });

  it('finds each kind of breach in a small tree', () => {
    const tree = new Map([
      ['shell/App.tsx', "import { Card } from '../screens/Card';"],
      ['screens/Card.tsx', "import { App } from '../shell/App';\nimport { useFrame } from '../frame/frame';"],
      ['frame/frame.ts', "import { useState } from 'react';"],
      ['rules/money.ts', "import { useState } from 'react';\nimport { call } from '../bridge/commands';\nlet cache = 0;"],
      ['rules/dates.ts', "import { x } from './days';\nconst formats = new Map();"],
      ['rules/days.ts', "import { y } from './dates';"],
      ['bridge/commands.ts', "import { useQuery } from '@tanstack/react-query';\nimport { store } from '../state/store';"],
      ['state/store.ts', "import { render } from '../testing/render';"],
      ['state/store.test.ts', "import { Card } from '../screens/Card';\nimport { render } from '../testing/render';"],
      ['testing/render.ts', ''],
      ['lib/old.ts', ''],
    ]);
    expect(layeringProblems(tree)).toEqual([
      'screens/Card.tsx:1: screens/ may not import shell/ (shell/App.tsx)',
      "rules/money.ts:1: rules/ uses no React, but imports react",
      'rules/money.ts:2: rules/ may not import bridge/ (bridge/commands.ts)',
      'rules/money.ts:3: rules/ keeps no module state (let or var)',
      'bridge/commands.ts:1: bridge/ uses no React, but imports @tanstack/react-query',
      'bridge/commands.ts:2: bridge/ may not import state/ (state/store.ts)',
      'state/store.ts:1: shipped code imports the test helper testing/render.ts',
      'lib/old.ts: folder lib/ has no place in the layer order',
      'import circle: screens/Card.tsx → shell/App.tsx → screens/Card.tsx',
      'import circle: rules/dates.ts → rules/days.ts → rules/dates.ts',
    ]);
  });
});
